/*
 * Client side of the service: each method builds a JSON body, sends it with Call and has Decoded
 * turn the answer into a typed Result. Call makes one POST and decides success by the status name
 * in the answer's body. A transport failure, a foreign answer and an answer lacking fields all
 * come out as Unreachable, while a failure the service names keeps its own status. The calls leave
 * the stored URL and options unchanged and carry nothing over from one to the next.
 */
#include "server/ServiceHttpClient.h"

#include <httplib.h>

#include "server/ServiceJson.h"
#include "server/ServiceText.h"

namespace service {
namespace {

using wire::json;

// Turns a successful answer into T with decode (false: the answer made no sense).
template <typename T, typename Decode>
Result<T> Decoded(const Result<json>& answer, Decode&& decode) {
  // A failed call keeps its status and detail, and decode never sees it.
  if (!answer.ok()) return Failed<T>(answer.status, answer.detail);
  // Decoders may leave this half filled when they return false, because it is then dropped.
  T value{};
  if (!decode(answer.value, value))
    return Failed<T>(ServiceStatus::Unreachable, "the server's answer lacks fields");
  return Succeeded(std::move(value));
}

// Shared by the open, read and commit calls. The contains check must come first: operator[] on a
// const json requires that the key exists.
bool DecodeSaveField(const json& j, SavedGameMeta& out) {
  if (!j.is_object() || !j.contains("save")) return false;
  auto meta = wire::DecodeSave(j["save"]);
  if (meta) out = *meta;
  return meta.has_value();
}

bool DecodeEntries(const json& j, std::vector<BoardEntry>& out) {
  if (!j.is_object() || !j.contains("entries") || !j["entries"].is_array()) return false;
  for (const json& e : j["entries"]) {
    auto entry = wire::DecodeEntry(e);
    // One malformed entry refuses the whole answer, so a caller never gets a board with silent
    // gaps. An empty array is a valid, empty board.
    if (!entry) return false;
    out.push_back(*entry);
  }
  return true;
}

bool DecodeNeighbourhood(const json& j, BoardNeighbourhood& out) {
  if (!DecodeEntries(j, out.around)) return false;
  // A missing "own" is a valid answer and leaves out.own empty; one that is present but malformed
  // is refused.
  if (!j.contains("own")) return true;
  out.own = wire::DecodeEntry(j["own"]);
  return out.own.has_value();
}

bool DecodeTicketField(const json& j, RunTicket& out) {
  if (!j.is_object() || !j.contains("run")) return false;
  auto ticket = wire::DecodeTicket(j["run"]);
  if (ticket) out = *ticket;
  return ticket.has_value();
}

}  // namespace

// Nothing is contacted or checked here: a bad URL shows up as Unreachable on the first call.
ServiceHttpClient::ServiceHttpClient(std::string url, Options options)
    : url_(std::move(url)), options_(std::move(options)) {}

Result<json> ServiceHttpClient::Call(const char* path, const json& body, const Token& token) {
  // A new client for each call means that no connection is reused and calls share no client state.
  httplib::Client client(url_);
  if (!client.is_valid()) return Failed<json>(ServiceStatus::Unreachable, "bad server URL");
  client.set_connection_timeout(std::chrono::milliseconds(options_.connectTimeoutMs));
  client.set_read_timeout(std::chrono::milliseconds(options_.readTimeoutMs));
  // Writing has no option of its own and uses the read timeout.
  client.set_write_timeout(std::chrono::milliseconds(options_.readTimeoutMs));
  client.set_tcp_nodelay(true);  // the body would wait for the header's acknowledgement
  if (!options_.caCertFile.empty()) client.set_ca_cert_path(options_.caCertFile.c_str());
  httplib::Headers headers;
  // Without a token the header is left out altogether, not sent with an empty value.
  if (!token.empty()) headers.emplace("Authorization", "Bearer " + token);
  auto res = client.Post(path, headers, body.dump(), "application/json");
  if (!res) return Failed<json>(ServiceStatus::Unreachable, httplib::to_string(res.error()));
  // The false turns exceptions off: a body that is not JSON, such as a proxy's error page, gives a
  // discarded value instead of a throw.
  json answer = json::parse(res->body, nullptr, false);
  std::string statusName;
  std::optional<ServiceStatus> status;
  if (wire::ReadString(answer, "status", statusName)) status = ParseStatus(statusName);
  // The HTTP code serves only for this message. An answer with code 200 but no known status name
  // is still refused.
  if (!status)
    return Failed<json>(ServiceStatus::Unreachable,
                        "answer " + std::to_string(res->status) + " is not the service's");
  if (*status != ServiceStatus::Success) {
    std::string why;
    // The result is ignored on purpose: a failure that brings no text is still reported with its
    // status.
    wire::ReadString(answer, "error", why, false);
    return Failed<json>(*status, why);
  }
  return Succeeded(std::move(answer));
}

Result<SignInResult> ServiceHttpClient::SignIn(const SignInRequest& request) {
  json body = json::object();
  // An empty name is left out of the body rather than sent as an empty string.
  if (!request.displayName.empty()) body["displayName"] = request.displayName;
  return Decoded<SignInResult>(Call(wire::kSignIn, body, request.token),
                               [](const json& j, SignInResult& out) {
                                 // A missing "player" becomes a JSON null, so absent and malformed
                                 // players both go through DecodePlayer's check.
                                 auto player = wire::DecodePlayer(j.value("player", json()));
                                 if (!player) return false;
                                 out.player = *player;
                                 return wire::ReadString(j, "token", out.token, false);
                               });
}

// Returns the player as the server reports it, not the name that was sent.
Result<Player> ServiceHttpClient::SetDisplayName(const Token& token,
                                                 const std::string& displayName) {
  return Decoded<Player>(Call(wire::kSetName, {{"displayName", displayName}}, token),
                         [](const json& j, Player& out) {
                           auto player = wire::DecodePlayer(j.value("player", json()));
                           if (player) out = *player;
                           return player.has_value();
                         });
}

// Answers with the metadata only; the contents need a ReadSavedGame call.
Result<SavedGameMeta> ServiceHttpClient::OpenSavedGame(const Token& token, const std::string& name,
                                                       ConflictStrategy strategy) {
  (void)strategy;  // the only one there is
  return Decoded<SavedGameMeta>(
      Call(wire::kOpenSave, {{"name", name}, {"strategy", wire::kLongestPlayedTime}}, token),
      DecodeSaveField);
}

Result<SavedGameData> ServiceHttpClient::ReadSavedGame(const Token& token,
                                                       const std::string& name) {
  // Metadata and contents come from the same answer, so the version in meta is the one sent with
  // these bytes. The contents travel as Base64 because JSON strings cannot hold arbitrary bytes.
  return Decoded<SavedGameData>(
      Call(wire::kReadSave, {{"name", name}}, token), [](const json& j, SavedGameData& out) {
        std::string data;
        if (!DecodeSaveField(j, out.meta) || !wire::ReadString(j, "data", data)) return false;
        auto bytes = Base64Decode(data);
        if (bytes) out.bytes = std::move(*bytes);
        return bytes.has_value();
      });
}

Result<SavedGameMeta> ServiceHttpClient::CommitSavedGame(const Token& token,
                                                         const CommitRequest& request) {
  json body = {{"name", request.name},
               {"baseVersion", request.baseVersion},
               {"data", Base64Encode(request.bytes)}};
  // Only fields that are set are sent, so a played time set to 0 goes out while an unset one is
  // absent from the body.
  if (request.update.description) body["description"] = *request.update.description;
  if (request.update.playedTimeMs) body["playedTimeMs"] = *request.update.playedTimeMs;
  return Decoded<SavedGameMeta>(Call(wire::kCommitSave, body, token), DecodeSaveField);
}

Result<std::vector<SavedGameMeta>> ServiceHttpClient::ListSavedGames(const Token& token) {
  return Decoded<std::vector<SavedGameMeta>>(Call(wire::kListSaves, json::object(), token),
                                             [](const json& j, std::vector<SavedGameMeta>& out) {
                                               if (!j.contains("saves") || !j["saves"].is_array())
                                                 return false;
                                               for (const json& s : j["saves"]) {
                                                 auto meta = wire::DecodeSave(s);
                                                 // As with board entries, one malformed save refuses
                                                 // the whole list.
                                                 if (!meta) return false;
                                                 out.push_back(*meta);
                                               }
                                               return true;
                                             });
}

Result<bool> ServiceHttpClient::DeleteSavedGame(const Token& token, const std::string& name) {
  // A successful status is the entire answer, so no field is read. The value is true on success,
  // and a failure shows in the Result's status.
  return Decoded<bool>(Call(wire::kDeleteSave, {{"name", name}}, token),
                       [](const json&, bool& out) { return out = true; });
}

Result<ScoreSubmitResult> ServiceHttpClient::SubmitScore(const Token& token, Board board,
                                                         double score) {
  return Decoded<ScoreSubmitResult>(
      Call(wire::kSubmitScore, {{"board", BoardName(board)}, {"score", score}}, token),
      [](const json& j, ScoreSubmitResult& out) {
        // The type is checked before get<bool>, which would throw on anything but a boolean. The
        // score is sent as a double, but best is read as an integer.
        if (!wire::ReadInt(j, "best", out.best) || !j.contains("improved") ||
            !j["improved"].is_boolean())
          return false;
        out.improved = j["improved"].get<bool>();
        return true;
      });
}

// The count goes out as given; no limit is applied on this side. The order of the entries is the
// server's, as DecodeEntries keeps it.
Result<std::vector<BoardEntry>> ServiceHttpClient::TopScores(const Token& token, Board board,
                                                             int count) {
  return Decoded<std::vector<BoardEntry>>(
      Call(wire::kTopScores, {{"board", BoardName(board)}, {"count", count}}, token),
      DecodeEntries);
}

Result<BoardNeighbourhood> ServiceHttpClient::ScoresAround(const Token& token, Board board,
                                                           int radius) {
  return Decoded<BoardNeighbourhood>(
      Call(wire::kScoresAround, {{"board", BoardName(board)}, {"radius", radius}}, token),
      DecodeNeighbourhood);
}

// Answers with a ticket, not a board entry. RunStatus reads the same "run" field, so a caller can
// send the recording once and then ask for news by id.
Result<RunTicket> ServiceHttpClient::SubmitRun(const Token& token, const RunSubmission& run) {
  json body = {{"board", BoardName(run.board)},
               {"score", run.score},
               {"version", run.version},
               {"recording", Base64Encode(run.recording)}};
  // The day is sent only when set; the daily queries below always send theirs, even when empty.
  if (!run.day.empty()) body["day"] = run.day;
  return Decoded<RunTicket>(Call(wire::kSubmitRun, body, token), DecodeTicketField);
}

Result<RunTicket> ServiceHttpClient::RunStatus(const Token& token, std::int64_t id) {
  return Decoded<RunTicket>(Call(wire::kRunStatus, {{"id", id}}, token), DecodeTicketField);
}

Result<std::vector<BoardEntry>> ServiceHttpClient::DailyTop(const Token& token,
                                                            const std::string& day, int count) {
  return Decoded<std::vector<BoardEntry>>(
      Call(wire::kDailyTop, {{"day", day}, {"count", count}}, token), DecodeEntries);
}

Result<BoardNeighbourhood> ServiceHttpClient::DailyAround(const Token& token,
                                                          const std::string& day, int radius) {
  return Decoded<BoardNeighbourhood>(
      Call(wire::kDailyAround, {{"day", day}, {"radius", radius}}, token), DecodeNeighbourhood);
}

Result<std::vector<BoardEntry>> ServiceHttpClient::DailyWinners(const Token& token,
                                                                const std::string& day) {
  return Decoded<std::vector<BoardEntry>>(Call(wire::kDailyWinners, {{"day", day}}, token),
                                          DecodeEntries);
}

// Fetches one entry together with its recording. Both must decode before out is assigned, so an
// entry without a readable recording counts as a failed answer.
Result<DailyRun> ServiceHttpClient::DailyTopRun(const Token& token, const std::string& day) {
  return Decoded<DailyRun>(Call(wire::kDailyRun, {{"day", day}}, token),
                           [](const json& j, DailyRun& out) {
                             std::string text;
                             auto entry = wire::DecodeEntry(j.value("entry", json()));
                             if (!entry || !wire::ReadString(j, "recording", text)) return false;
                             auto bytes = Base64Decode(text);
                             if (!bytes) return false;
                             out = DailyRun{*entry, std::move(*bytes)};
                             return true;
                           });
}

}  // namespace service
