# spindle_proto_library(<target> <proto files...>): a static library of protoc-generated classes.
# spindle_static_command(<target>): links a command wholly statically (see SPINDLE_STATIC_COMMANDS).
function(spindle_static_command target)
  if(SPINDLE_STATIC_COMMANDS)
    set_target_properties(${target} PROPERTIES SPINDLE_STATIC_LINK ON)
    target_link_options(${target} PRIVATE -static)
  endif()
endfunction()

function(spindle_proto_library target)
  set(out ${CMAKE_CURRENT_BINARY_DIR}/${target}_gen)
  file(MAKE_DIRECTORY ${out})
  set(srcs)
  foreach(proto ${ARGN})
    # Generated headers mirror the source tree, so they are included as "game/config/X.pb.h" like
    # every other header under src/.
    file(RELATIVE_PATH rel ${PROJECT_SOURCE_DIR}/src ${proto})
    get_filename_component(rel_dir ${rel} DIRECTORY)
    get_filename_component(name ${proto} NAME_WE)
    add_custom_command(
      OUTPUT ${out}/${rel_dir}/${name}.pb.cc ${out}/${rel_dir}/${name}.pb.h
      COMMAND protobuf::protoc --cpp_out=${out} -I ${PROJECT_SOURCE_DIR}/src ${proto}
      DEPENDS ${proto} protobuf::protoc
      COMMENT "protoc ${name}.proto"
      VERBATIM)
    list(APPEND srcs ${out}/${rel_dir}/${name}.pb.cc)
  endforeach()
  add_library(${target} STATIC ${srcs})
  target_include_directories(${target} PUBLIC ${out})
  if(SPINDLE_STATIC_COMMANDS)
    # A program marked SPINDLE_STATIC_LINK takes protobuf's archive, the others its shared library.
    target_link_libraries(${target} PUBLIC
      "$<IF:$<BOOL:$<TARGET_PROPERTY:SPINDLE_STATIC_LINK>>,${SPINDLE_PROTOBUF_ARCHIVE},protobuf::libprotobuf>")
    target_include_directories(${target} PUBLIC ${Protobuf_INCLUDE_DIRS})
  else()
    target_link_libraries(${target} PUBLIC protobuf::libprotobuf)
  endif()
  # Generated code is not ours to keep warning-clean.
  target_compile_options(${target} PRIVATE -w)
  # Each generated file defines the same file-local tables: they cannot share a unity source.
  set_target_properties(${target} PROPERTIES UNITY_BUILD OFF)
endfunction()

# spindle_test_suite(<name> DIR <folder> LIBS <libs...> [SLOW <gtest filter>]): one GoogleTest
# executable of every .cpp under <folder>, its cases registered with CTest; the cases SLOW names
# are labelled slow. It knows where the checkout is (support/SourceDir.h), so it runs as well by
# hand as under ctest.
function(spindle_test_suite name)
  cmake_parse_arguments(ARG "" "DIR;SLOW" "LIBS" ${ARGN})
  file(GLOB_RECURSE srcs CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  if(NOT srcs)
    return()
  endif()
  add_executable(${name} ${srcs})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} spindle_test_paths GTest::gtest GTest::gmock GTest::gtest_main)
  if(ARG_SLOW)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "-${ARG_SLOW}")
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_FILTER "${ARG_SLOW}" PROPERTIES LABELS slow TIMEOUT 900)
  else()
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60)
  endif()
endfunction()

# spindle_fuzz_target(<name> SOURCES <files> LIBS <libs> CORPUS <seed folder>): a libFuzzer program
# and a CTest run of it for SPINDLE_FUZZ_SECONDS, starting from the committed seeds. New inputs it
# finds go to the build tree, never into the seed folder.
set(SPINDLE_FUZZ_SECONDS 20 CACHE STRING "How long each fuzz target runs under ctest")
function(spindle_fuzz_target name)
  cmake_parse_arguments(ARG "" "CORPUS" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address,undefined)
  if(TARGET fuzz_all)
    add_dependencies(fuzz_all ${name})
  endif()
  set(found ${CMAKE_CURRENT_BINARY_DIR}/${name}_found)
  file(MAKE_DIRECTORY ${found})
  add_test(NAME ${name}
           COMMAND ${name} -max_total_time=${SPINDLE_FUZZ_SECONDS} -rss_limit_mb=2048 -timeout=10
                   -print_final_stats=1 ${found} ${ARG_CORPUS})
  set_tests_properties(${name} PROPERTIES ENVIRONMENT
                       "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1;UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1")
endfunction()
