// A verifier worker for the pool's tests: the real worker loop with a verdict the test's
// "recording" chooses, so a worker can answer, refuse, die or stall on demand.
#include "FakeVerdict.h"
#include "server/RunVerifier.h"

int main() {
  return service::ServeVerifyRequests(servertest::FakeVerdict);
}
