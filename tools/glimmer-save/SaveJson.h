// The save record as JSON, both ways: what the game reads from a record (through the game's
// own player and parts, so the JSON shows exactly what a start of the game would see), and a
// record built from such JSON after checking that the game would read back every field as
// written.
#pragma once

#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "player/PlayerDBContext.h"
#include "player/PlayerSaveFile.h"

namespace glimmer_save {

// A JSON document that does not describe a record the game would read back as written. The
// message names the place ("goods.0[3].count: ...").
class BadSaveJson : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The record as the game reads it: version, the sixteen properties with their names, the
// current game, the board snapshot, the history and the goods by container.
nlohmann::ordered_json RecordToJson(const sPlayerDBContextV1& record);

// What reading the file found, for the "file" member of a dump.
nlohmann::ordered_json ReadingToJson(const sSaveFileReading& reading);

// A record from JSON of the shape RecordToJson writes. Missing members are zero or empty; a
// "file" member is ignored. Throws BadSaveJson.
sPlayerDBContextV1 JsonToRecord(const nlohmann::json& doc);

}  // namespace glimmer_save
