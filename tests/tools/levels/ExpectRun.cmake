# Runs CMD (a ;-list) and fails unless it exits with EXIT and its output (stdout and stderr together)
# matches OUTPUT: ctest's own regular expressions cannot look at an exit code.
execute_process(COMMAND ${CMD} RESULT_VARIABLE code OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT code STREQUAL EXIT)
  message(FATAL_ERROR "exit code ${code}, expected ${EXIT}; output:\n${out}")
endif()
if(NOT out MATCHES "${OUTPUT}")
  message(FATAL_ERROR "output does not match \"${OUTPUT}\":\n${out}")
endif()
