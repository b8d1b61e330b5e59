// The progress-code commands of the executable.
#include "game/playerdata/ProgressCommand.h"

#include "game/playerdata/ProgressCode.h"

// Runs the two commands over ProgressCode and turns each outcome into a printed line and an exit
// code: results go to `out`, reasons for refusal or failure to `err`. Import decodes the code into
// a local record first and lets Replace touch the store only when nothing was refused, so a bad
// code cannot disturb the saved progress.
int ProgressCommand::Export(const engine::KeyValueStore& store, std::FILE* out, std::FILE* err) {
    std::string code, error;
    if (!ProgressCode::Export(store, &code, &error)) {
        std::fprintf(err, "spindle: %s\n", error.c_str());
        return kFailed;
    }
    std::fprintf(out, "%s\n", code.c_str());
    return kOk;
}

int ProgressCommand::Import(engine::KeyValueStore& store, const std::string& code, std::FILE* out, std::FILE* err) {
    Msg::PlayerData record;
    const ProgressCode::Refusal refusal = ProgressCode::Decode(code, &record);
    if (refusal != ProgressCode::Refusal::None) {
        std::fprintf(err, "spindle: progress code refused: %s; nothing was changed\n", ProgressCode::Explain(refusal));
        return kRefused;
    }
    // Zero is enough, as Replace raises it to the highest generation found before saving: with a
    // highest of 7, the import is written as 8.
    uint64_t generation = 0;
    const ProgressCode::Replacement done = ProgressCode::Replace(store, record, generation);
    if (!done.saved) {
        std::fprintf(err, "spindle: the progress could not be saved; nothing was changed\n");
        return kFailed;
    }
    const int level = record.normaldata().currlevelid(), gems = record.normaldata().goldcount();
    if (done.keptOld)
        std::fprintf(out, "progress imported: level %d, %d gems; the record it replaced is kept under \"%s\"\n", level,
                     gems, ProgressCode::kReplacedKey);
    else if (done.same)
        std::fprintf(out, "progress imported: level %d, %d gems, the same as the saved progress\n", level, gems);
    else
        std::fprintf(out, "progress imported: level %d, %d gems; there was no saved progress to replace\n", level, gems);
    return kOk;
}
