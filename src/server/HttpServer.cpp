/*
 * Turns HTTP POST requests into GameService calls and the results into JSON answers. The
 * constructor sets up the library server and registers one handler per path; a shared wrapper
 * around them reads the bearer token, applies the rate limit, parses the body and writes the
 * status, so a handler only checks its fields and calls the service. Refusals are logged from the
 * library's logger, except 503 answers, which it skips. Bind must succeed before Listen, which
 * then serves on the library's thread pool until Stop.
 */
#include "server/HttpServer.h"

#include <httplib.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "server/RateLimiter.h"
#include "server/ServiceJson.h"
#include "server/ServiceText.h"

namespace service {
namespace {

using wire::json;

// An upper bound: Linux silently cuts a longer queue down to net.core.somaxconn.
constexpr int kListenQueue = 1024;

// Several statuses share a code, such as Unavailable and Busy on 503, so a client that must tell
// them apart has to read the status name in the body. The logger skips every 503, so a status
// mapped to it gets no refusal line there.
int HttpStatusOf(ServiceStatus status) {
  switch (status) {
    case ServiceStatus::Success:
      return 200;
    case ServiceStatus::InvalidInput:
      return 400;
    case ServiceStatus::NotAuthenticated:
      return 401;
    case ServiceStatus::NotFound:
      return 404;
    case ServiceStatus::Conflict:
      return 409;
    case ServiceStatus::TooLarge:
      return 413;
    case ServiceStatus::RateLimited:
      return 429;
    case ServiceStatus::Unavailable:
      return 503;
    case ServiceStatus::Unreachable:
      return 502;
    case ServiceStatus::WrongVersion:
    case ServiceStatus::NotVerified:
      return 422;
    case ServiceStatus::Busy:
      return 503;
  }
  // Reached only by a value outside the cases above. The switch has no default, so a compiler can
  // warn when a new status is not mapped.
  return 500;
}

// What a handler answers: the body of a success, or the status and why.
struct Reply {
  ServiceStatus status = ServiceStatus::Success;
  // Must stay a JSON object, since the route wrapper adds its status and error keys to it.
  json body = json::object();
  std::string detail;
};

Reply Refuse(ServiceStatus status, std::string detail) {
  return Reply{status, json::object(), std::move(detail)};
}

// Bridges a service result to an answer. The encoder runs only on success, so it may rely on the
// value, and it runs before this returns, so it may capture its caller's locals by reference.
template <typename T, typename Encode>
Reply From(const Result<T>& result, Encode&& encode) {
  if (!result.ok()) return Refuse(result.status, result.detail);
  return Reply{ServiceStatus::Success, encode(result.value), {}};
}

// Gives an empty token both when the header is missing and when it uses another scheme; the match
// on the prefix is case-sensitive.
std::string BearerToken(const httplib::Request& req) {
  constexpr std::string_view kBearer = "Bearer ";
  std::string header = req.get_header_value("Authorization");
  if (!std::string_view(header).starts_with(kBearer)) return {};
  return header.substr(kBearer.size());
}

// A missing field and an unknown board name both end as nullopt, so handlers need a single check.
std::optional<Board> BoardField(const json& body) {
  std::string name;
  if (!wire::ReadString(body, "board", name)) return std::nullopt;
  return ParseBoard(name);
}

bool DayField(const json& body, std::string& day) {
  return wire::ReadString(body, "day", day) && IsValidDay(day);
}

// Compares in 64 bits before narrowing: 4294967297 would wrap to 1 as an int and pass a 1-based
// range, but here it exceeds the upper limit and is refused. Both limits are inclusive, and out is
// left alone on failure.
bool IntField(const json& body, const char* key, int& out, int least, int most) {
  std::int64_t v = 0;
  if (!wire::ReadInt(body, key, v) || v < least || v > most) return false;
  out = static_cast<int>(v);
  return true;
}

// The library listens with a queue of 5 connections, so a burst of new clients waits out a
// one-second SYN retry. Linux lets a listening socket be given a longer queue again.
void WidenListenQueue(int port) {
  // With the error code, a missing /proc yields an empty loop instead of an exception, and the
  // server keeps the library's queue.
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", ec)) {
    int fd = std::atoi(entry.path().filename().c_str());
    int listening = 0;
    socklen_t size = sizeof listening;
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    // The library does not hand out its socket, so every descriptor of the process is tried.
    // Files, pipes and connected sockets drop out here: getsockopt fails or reports that they are
    // not listening.
    if (getsockopt(fd, SOL_SOCKET, SO_ACCEPTCONN, &listening, &size) != 0 || !listening) continue;
    if (getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0) continue;
    // Stays 0 for families other than IPv4 and IPv6, which cannot match since callers pass a port
    // above 0.
    int bound = 0;
    if (address.ss_family == AF_INET)
      bound = ntohs(reinterpret_cast<sockaddr_in*>(&address)->sin_port);
    else if (address.ss_family == AF_INET6)
      bound = ntohs(reinterpret_cast<sockaddr_in6*>(&address)->sin6_port);
    // Calling listen again on a listening socket only changes its queue length; the binding stays
    // as it is.
    if (bound == port) ::listen(fd, kListenQueue);
  }
}

}  // namespace

// Defined here so that the header need not include the rate limiter. One limiter serves all paths,
// so a token's calls count together whichever path they use.
struct HttpServer::Routes {
  explicit Routes(const HttpOptions& o) : limiter(o.ratePerSecond, o.rateBurst) {}
  RateLimiter limiter;
};

// Members are set up in the order the header declares them: options_ takes over the argument
// first, and routes_ then reads the member, because the argument has been moved from. The log
// function is called from the pool's threads, possibly several at once, so one supplied by the
// owner must allow that.
HttpServer::HttpServer(GameService& service, HttpOptions options)
    : service_(service), options_(std::move(options)), routes_(std::make_unique<Routes>(options_)) {
  if (!options_.log)
    options_.log = [](std::string_view line) {
      // A string_view need not end in a null character, so its length is passed along.
      std::fprintf(stderr, "SERVER: %.*s\n", static_cast<int>(line.size()), line.data());
    };
  // HTTPS needs both files; with only one of them given the server speaks plain HTTP.
  if (!options_.certFile.empty() && !options_.keyFile.empty())
    http_ =
        std::make_unique<httplib::SSLServer>(options_.certFile.c_str(), options_.keyFile.c_str());
  else
    http_ = std::make_unique<httplib::Server>();
  http_->set_payload_max_length(options_.maxBodyBytes);
  // After this many requests a kept-alive connection is closed, which frees the thread it was
  // holding.
  http_->set_keep_alive_max_count(1000);
  // Zero or a negative setting becomes one thread; cast without the clamp, a negative number would
  // turn into a huge unsigned one.
  const auto threads = static_cast<std::size_t>(std::max(1, options_.threads));
  // The library takes ownership of the pool. The count is captured by value because the library
  // calls this later, when listening starts.
  http_->new_task_queue = [threads] { return new httplib::ThreadPool(threads); };
  // An answer's header and body are two writes: without this the body waits for the
  // client's delayed acknowledgement of the header, some 40 ms a call.
  http_->set_tcp_nodelay(true);

  // The one place refusals are logged, so the size cap and unknown paths are logged too.
  http_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
    // A database failure was logged in full where it happened.
    if (res.status < 400 || res.status == 503) return;
    // Answers from the route wrapper carry their reason under "error". Those the library makes
    // itself, for an oversized body or an unknown path, have no such JSON, so the reason is
    // derived from the code.
    std::string detail;
    json body = json::parse(res.body, nullptr, false);
    if (!wire::ReadString(body, "error", detail))
      detail = res.status == 413   ? "body too large"
               : res.status == 404 ? "no such path"
                                   : "refused";
    options_.log("refused " + req.method + " " + req.path + " from " + req.remote_addr + ": " +
                 std::to_string(res.status) + " " + detail);
  });

  using Handler = std::function<Reply(const json& body, const Token& token)>;
  // Wraps a handler with the steps common to all paths. The handler is copied into the library's
  // callback, because it is called long after this constructor and its locals are gone; for the
  // same reason handlers capture badFields and the encoders by value.
  auto route = [this](const char* path, Handler handler) {
    http_->Post(path, [this, handler](const httplib::Request& req, httplib::Response& res) {
      Token token = BearerToken(req);
      // Forged tokens share their sender's bucket; real ones get one each.
      std::string key = IsWellFormedToken(token) ? "t:" + token : "a:" + req.remote_addr;
      Reply reply;
      json body;
      // The limit comes before parsing, so a caller over it does not cost a JSON parse. Each later
      // branch relies on the earlier ones: a handler sees only a parsed body that is an object.
      if (!routes_->limiter.Allow(key))
        reply = Refuse(ServiceStatus::RateLimited, "too many requests");
      else if (body = json::parse(req.body, nullptr, false); body.is_discarded())
        reply = Refuse(ServiceStatus::InvalidInput, "malformed JSON");
      else if (!body.is_object())
        reply = Refuse(ServiceStatus::InvalidInput, "body is not a JSON object");
      else
        reply = handler(body, token);
      // The status name is added last and would overwrite a "status" key from a handler. Refusals
      // start from an empty object, so they hold just the status and the error.
      json out = reply.body;
      out["status"] = StatusName(reply.status);
      if (reply.status == ServiceStatus::Unavailable) {
        // What the database said stays in the log; the caller only learns to try later.
        options_.log("failed " + req.method + " " + req.path + " from " + req.remote_addr +
                     ": 503 " + reply.detail);
        out["error"] = "the service's database failed; try again later";
      } else if (reply.status != ServiceStatus::Success) {
        out["error"] = reply.detail;
      }
      res.status = HttpStatusOf(reply.status);
      res.set_content(out.dump(), "application/json");
    });
  };

  auto player = [](const Player& p) { return json{{"player", wire::Encode(p)}}; };
  auto save = [](const SavedGameMeta& m) { return json{{"save", wire::Encode(m)}}; };
  const Reply badFields = Refuse(ServiceStatus::InvalidInput, "missing or mistyped fields");

  // The display name may be left out. The token is returned only when the service gives one, so
  // clients must treat that key as optional.
  route(wire::kSignIn, [this, badFields](const json& body, const Token& token) {
    // A token that is sent but wrong fails; only a call without one makes a player.
    SignInRequest request{token, {}};
    if (!wire::ReadString(body, "displayName", request.displayName, false)) return badFields;
    return From(service_.SignIn(request), [](const SignInResult& r) {
      json out{{"player", wire::Encode(r.player)}};
      if (!r.token.empty()) out["token"] = r.token;
      return out;
    });
  });
  route(wire::kSetName, [this, badFields, player](const json& body, const Token& token) {
    std::string name;
    if (!wire::ReadString(body, "displayName", name)) return badFields;
    return From(service_.SetDisplayName(token, name), player);
  });
  // The strategy must be sent and must be the one known name; another value is refused rather than
  // replaced by a default.
  route(wire::kOpenSave, [this, badFields, save](const json& body, const Token& token) {
    std::string name, strategy;
    if (!wire::ReadString(body, "name", name) || !wire::ReadString(body, "strategy", strategy) ||
        strategy != wire::kLongestPlayedTime)
      return badFields;
    return From(service_.OpenSavedGame(token, name, ConflictStrategy::LongestPlayedTime), save);
  });
  route(wire::kReadSave, [this, badFields](const json& body, const Token& token) {
    std::string name;
    if (!wire::ReadString(body, "name", name)) return badFields;
    // Save data can be arbitrary bytes, while a JSON string must be valid Unicode, so it travels
    // as base64.
    return From(service_.ReadSavedGame(token, name), [](const SavedGameData& d) {
      return json{{"save", wire::Encode(d.meta)}, {"data", Base64Encode(d.bytes)}};
    });
  });
  route(wire::kCommitSave, [this, badFields, save](const json& body, const Token& token) {
    CommitRequest request;
    std::string data, description;
    // A placeholder for an absent field, which is not passed on. A negative time that was really
    // sent does reach the service, which refuses it with its own message.
    std::int64_t played = -1;
    if (!wire::ReadString(body, "name", request.name) ||
        !wire::ReadInt(body, "baseVersion", request.baseVersion) ||
        !wire::ReadString(body, "data", data) ||
        !wire::ReadString(body, "description", description, false) ||
        !wire::ReadInt(body, "playedTimeMs", played, false))
      return badFields;
    std::optional<std::string> bytes = Base64Decode(data);
    if (!bytes) return Refuse(ServiceStatus::InvalidInput, "data is not base64");
    request.bytes = std::move(*bytes);
    // Presence in the body decides, not the value: sending "description": "" clears the stored
    // text, while leaving the key out keeps it.
    if (body.contains("description")) request.update.description = description;
    if (body.contains("playedTimeMs")) request.update.playedTimeMs = played;
    return From(service_.CommitSavedGame(token, request), save);
  });
  route(wire::kListSaves, [this](const json&, const Token& token) {
    return From(service_.ListSavedGames(token), [](const std::vector<SavedGameMeta>& saves) {
      json list = json::array();
      for (const auto& m : saves) list.push_back(wire::Encode(m));
      return json{{"saves", list}};
    });
  });
  route(wire::kDeleteSave, [this, badFields](const json& body, const Token& token) {
    std::string name;
    if (!wire::ReadString(body, "name", name)) return badFields;
    // The result carries nothing beyond success, so the answer holds only the status that the
    // wrapper adds.
    return From(service_.DeleteSavedGame(token, name), [](bool) { return json::object(); });
  });
  route(wire::kSubmitScore, [this, badFields](const json& body, const Token& token) {
    auto board = BoardField(body);
    double score = 0;
    if (!board || !wire::ReadNumber(body, "score", score)) return badFields;
    return From(service_.SubmitScore(token, *board, score), [](const ScoreSubmitResult& r) {
      return json{{"best", r.best}, {"improved", r.improved}};
    });
  });
  // Shared by the board and daily paths, so that their lists of entries have the same shape.
  auto entries = [](const std::vector<BoardEntry>& list) {
    json out = json::array();
    for (const auto& e : list) out.push_back(wire::Encode(e));
    return out;
  };
  route(wire::kTopScores, [this, badFields, entries](const json& body, const Token& token) {
    auto board = BoardField(body);
    int count = 0;
    // A count must be at least 1, whereas the radius on the paths below may be 0.
    if (!board || !IntField(body, "count", count, 1, GameService::kMaxTopEntries)) return badFields;
    return From(service_.TopScores(token, *board, count), [&](const std::vector<BoardEntry>& list) {
      return json{{"entries", entries(list)}};
    });
  });
  route(wire::kScoresAround, [this, badFields, entries](const json& body, const Token& token) {
    auto board = BoardField(body);
    int radius = 0;
    if (!board || !IntField(body, "radius", radius, 0, GameService::kMaxAroundRadius))
      return badFields;
    return From(service_.ScoresAround(token, *board, radius), [&](const BoardNeighbourhood& n) {
      json out{{"entries", entries(n.around)}};
      // The key is left out when the service reports no entry of the player's own, so clients must
      // check for it.
      if (n.own) out["own"] = wire::Encode(*n.own);
      return out;
    });
  });
  auto ticket = [](const RunTicket& t) { return json{{"run", wire::Encode(t)}}; };
  // Unlike on the daily paths, the day may be missing and its form is not checked here; it goes to
  // the service as it was sent.
  route(wire::kSubmitRun, [this, badFields, ticket](const json& body, const Token& token) {
    auto board = BoardField(body);
    RunSubmission run;
    std::string recording;
    if (!board || !wire::ReadInt(body, "score", run.score) ||
        !wire::ReadString(body, "day", run.day, false) ||
        !wire::ReadString(body, "version", run.version) ||
        !wire::ReadString(body, "recording", recording))
      return badFields;
    std::optional<std::string> bytes = Base64Decode(recording);
    if (!bytes) return Refuse(ServiceStatus::InvalidInput, "recording is not base64");
    run.board = *board;
    run.recording = std::move(*bytes);
    return From(service_.SubmitRun(token, run), ticket);
  });
  route(wire::kRunStatus, [this, badFields, ticket](const json& body, const Token& token) {
    std::int64_t id = 0;
    if (!wire::ReadInt(body, "id", id)) return badFields;
    return From(service_.RunStatus(token, id), ticket);
  });
  route(wire::kDailyTop, [this, badFields, entries](const json& body, const Token& token) {
    std::string day;
    int count = 0;
    // The day is checked first, so a malformed one is refused before the service is called.
    if (!DayField(body, day) || !IntField(body, "count", count, 1, GameService::kMaxTopEntries))
      return badFields;
    return From(service_.DailyTop(token, day, count), [&](const std::vector<BoardEntry>& list) {
      return json{{"entries", entries(list)}};
    });
  });
  route(wire::kDailyAround, [this, badFields, entries](const json& body, const Token& token) {
    std::string day;
    int radius = 0;
    if (!DayField(body, day) || !IntField(body, "radius", radius, 0, GameService::kMaxAroundRadius))
      return badFields;
    return From(service_.DailyAround(token, day, radius), [&](const BoardNeighbourhood& n) {
      json out{{"entries", entries(n.around)}};
      if (n.own) out["own"] = wire::Encode(*n.own);
      return out;
    });
  });
  route(wire::kDailyWinners, [this, badFields, entries](const json& body, const Token& token) {
    std::string day;
    if (!DayField(body, day)) return badFields;
    return From(service_.DailyWinners(token, day), [&](const std::vector<BoardEntry>& list) {
      return json{{"entries", entries(list)}};
    });
  });
  route(wire::kDailyRun, [this, badFields](const json& body, const Token& token) {
    std::string day;
    if (!DayField(body, day)) return badFields;
    return From(service_.DailyTopRun(token, day), [](const DailyRun& r) {
      // The recording is binary like save data, hence base64 here as well.
      return json{{"entry", wire::Encode(r.entry)}, {"recording", Base64Encode(r.recording)}};
    });
  });
}

// The callbacks hold this, so a thread running Listen must have returned before the members are
// destroyed; Stop asks it to end but does not join it. Defined here because the header only
// declares the types behind the two owning pointers.
HttpServer::~HttpServer() {
  Stop();
}

bool HttpServer::Valid() const {
  return http_->is_valid();
}

// For port 0 the library picks the port and returns it, or a negative value on failure; for a
// fixed port its yes or no is turned into the port or -1. Binding 8080 gives 8080, or -1 if it is
// taken.
int HttpServer::Bind(const std::string& host, int port) {
  int bound =
      port == 0 ? http_->bind_to_any_port(host) : (http_->bind_to_port(host, port) ? port : -1);
  // The library already listens on the socket once it is bound, so the queue can be widened here,
  // before Listen starts accepting clients.
  if (bound > 0) WidenListenQueue(bound);
  return bound;
}

// Blocks the calling thread while serving, and needs a successful Bind first.
bool HttpServer::Listen() {
  return http_->listen_after_bind();
}

void HttpServer::Stop() {
  if (http_) http_->stop();
}

bool HttpServer::Running() const {
  return http_->is_running();
}

}  // namespace service
