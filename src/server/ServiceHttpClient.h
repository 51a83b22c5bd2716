// The service's calls over HTTP(S) to a squid-server: the same requests and results as
// GameService, one blocking request per call (the game's remote backend runs them off the
// frame thread). A server that is down, slow or answers garbage gives Unreachable.
#pragma once

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "server/GameService.h"

namespace service {

class ServiceHttpClient final : public ServiceApi {
 public:
  struct Options {
    int connectTimeoutMs = 3000;
    int readTimeoutMs = 5000;
    /// PEM file of the authority that signed the server's certificate; empty: the system's.
    std::string caCertFile;
  };
  /// url: "http://HOST:PORT" or "https://HOST:PORT". Thread-safe: each call connects anew.
  ServiceHttpClient(std::string url, Options options);
  ServiceHttpClient(std::string url) : ServiceHttpClient(std::move(url), Options{}) {}

  Result<SignInResult> SignIn(const SignInRequest& request) override;
  Result<Player> SetDisplayName(const Token& token, const std::string& displayName) override;
  Result<SavedGameMeta> OpenSavedGame(const Token& token, const std::string& name,
                                      ConflictStrategy strategy) override;
  Result<SavedGameData> ReadSavedGame(const Token& token, const std::string& name) override;
  Result<SavedGameMeta> CommitSavedGame(const Token& token, const CommitRequest& request) override;
  Result<std::vector<SavedGameMeta>> ListSavedGames(const Token& token) override;
  Result<bool> DeleteSavedGame(const Token& token, const std::string& name) override;
  Result<ScoreSubmitResult> SubmitScore(const Token& token, Board board, double score) override;
  Result<std::vector<BoardEntry>> TopScores(const Token& token, Board board, int count) override;
  Result<BoardNeighbourhood> ScoresAround(const Token& token, Board board, int radius) override;
  Result<RunTicket> SubmitRun(const Token& token, const RunSubmission& run) override;
  Result<RunTicket> RunStatus(const Token& token, std::int64_t id) override;
  Result<std::vector<BoardEntry>> DailyTop(const Token& token, const std::string& day,
                                           int count) override;
  Result<BoardNeighbourhood> DailyAround(const Token& token, const std::string& day,
                                         int radius) override;
  Result<std::vector<BoardEntry>> DailyWinners(const Token& token, const std::string& day) override;
  Result<DailyRun> DailyTopRun(const Token& token, const std::string& day) override;

 private:
  // The answer's body when its status is Success; otherwise the status and why.
  Result<nlohmann::json> Call(const char* path, const nlohmann::json& body, const Token& token);

  std::string url_;
  Options options_;
};

}  // namespace service
