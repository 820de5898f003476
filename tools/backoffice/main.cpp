// kelvora-backoffice: a stand-in for the client's cloud back office, for development and tests.
#include <httplib.h>
#include <signal.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>
#include <thread>

#include "backoffice/backoffice_db.h"
#include "backoffice/backoffice_server.h"
#include "backoffice/demo_seed.h"

namespace {

using namespace kelvora;
using namespace kelvora::backoffice;

// Printed as-is by --help and appended to the errors for a missing value or an unknown option, so
// the options it lists should match the branches of the parsing loop in main.
constexpr const char* kUsage = R"(Usage:
  kelvora-backoffice [options]
  kelvora-backoffice --place-app-order URL [--booking delivery|pickup|table] [--customer NAME]

Options:
  --db FILE                 SQLite file of the back office (default: kelvora-backoffice.sqlite)
  --seed demo|empty|large   data put into a new file (default: demo; large adds 20,000 products)
  --host ADDRESS            address to listen on (default: 127.0.0.1)
  --port N                  port to listen on (default: 8765; 0 picks a free one)
  --delay-ms N              wait N ms before answering each /api call
  --fail ENDPOINT=MODE      make an endpoint fail: error, http500, drop, notjson or endless ("*" for all)
  --throttle BYTES:MS       send /api answers BYTES at a time, MS apart (a slow line)
  --require-token yes|no    refuse calls without the sign-in token (default: no; a wrong token is always refused)
  --place-app-order URL     place a new web-app order on the server at URL and exit
  --dump FILE               write every record of the file (seeded first when new) as one JSON map of
                            lists by kind to FILE ("-" for standard output) and exit; the fuzzing seeds
  --help                    show this text

The first line on standard output is "listening on HOST:PORT".
)";

// Exit code 2 marks a usage or startup error; placeAppOrder, the dump and the server return 1 for
// a failed request, write or run.
int fail(const std::string& message) {
  std::cerr << "kelvora-backoffice: " << message << "\n";
  return 2;
}

// Works only as a client of a running server: exits 0 on an HTTP 200 answer, 1 on any other
// status, and 2 when the server cannot be reached.
int placeAppOrder(const std::string& url, const std::string& booking, const std::string& customer) {
  // Accepts the server's address with or without its /api path.
  const auto schemeEnd = url.find("://");
  const auto pathStart = url.find('/', schemeEnd == std::string::npos ? 0 : schemeEnd + 3);
  httplib::Client client(url.substr(0, pathStart));
  client.set_connection_timeout(5);
  client.set_read_timeout(30);
  json::object body{{"booking_type", booking}};
  // customer_name is sent only when --customer gave a non-empty name.
  if (!customer.empty()) body["customer_name"] = customer;
  auto result = client.Post("/demo/app-order", toJsonText(body), "application/json");
  // A false result means the request never got an HTTP answer; its error is turned into text for
  // the message.
  if (!result) return fail("cannot reach " + url + ": " + httplib::to_string(result.error()));
  std::cout << result->body << std::endl;
  return result->status == 200 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  std::string dbPath = "kelvora-backoffice.sqlite";
  std::string seed = "demo";
  std::string placeUrl, booking = "delivery", customer, dumpPath;
  ServerOptions options;

  // Every option except --help takes one value, so next() advances i past that value and the loop
  // reads arguments in pairs.
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    auto next = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    // Accepts only a whole non-negative number: "80x" fails because stoi stops before the end,
    // "-1" is refused, and text out of int range throws and is caught.
    auto number = [&](const std::string& text) -> std::optional<int> {
      try {
        std::size_t used = 0;
        const int n = std::stoi(text, &used);
        if (used != text.size() || n < 0) return std::nullopt;
        return n;
      } catch (...) {
        return std::nullopt;
      }
    };
    // --help is checked before a value is taken, so it also works as the last argument.
    if (arg == "--help" || arg == "-h") {
      std::cout << kUsage;
      return 0;
    }
    auto value = next();
    if (!value) return fail("missing value after " + arg + "\n" + kUsage);
    if (arg == "--db") {
      dbPath = *value;
    } else if (arg == "--seed") {
      if (*value != "demo" && *value != "empty" && *value != "large") return fail("unknown seed " + *value);
      seed = *value;
    } else if (arg == "--host") {
      options.host = *value;
    } else if (arg == "--port") {
      auto port = number(*value);
      // 0 passes this check, which lets bind pick a free port.
      if (!port || *port > 65535) return fail("bad port " + *value);
      options.port = *port;
    } else if (arg == "--delay-ms") {
      auto delay = number(*value);
      if (!delay) return fail("bad delay " + *value);
      options.delayMs = *delay;
    } else if (arg == "--fail") {
      const auto eq = value->find('=');
      // Without '=' the mode stays empty and the option is refused; otherwise the endpoint is the
      // text before the first '=', so "*=drop" sets the key "*", and repeating an endpoint
      // replaces its earlier mode.
      const auto mode = eq == std::string::npos ? std::nullopt : parseFailMode(value->substr(eq + 1));
      if (!mode) return fail("expected --fail ENDPOINT=error|http500|drop|notjson|endless, got " + *value);
      options.failures[value->substr(0, eq)] = *mode;
    } else if (arg == "--throttle") {
      auto throttle = parseThrottle(*value);
      if (!throttle) return fail("expected --throttle BYTES:MS, got " + *value);
      options.throttle = *throttle;
    } else if (arg == "--require-token") {
      if (*value != "yes" && *value != "no") return fail("expected --require-token yes|no");
      options.requireToken = *value == "yes";
    } else if (arg == "--place-app-order") {
      placeUrl = *value;
    } else if (arg == "--dump") {
      dumpPath = *value;
    } else if (arg == "--booking") {
      booking = *value;
    } else if (arg == "--customer") {
      customer = *value;
    } else {
      return fail("unknown option " + arg + "\n" + kUsage);
    }
  }

  // No database is opened in this mode, so --db, --seed and the server options have no effect
  // here.
  if (!placeUrl.empty()) return placeAppOrder(placeUrl, booking, customer);

  auto db = BackofficeDb::open(dbPath);
  if (!db) return fail(db.error());
  try {
    // Only a file without accounts is seeded, so an existing file keeps its data and --seed is
    // ignored for it.
    if (!(*db)->hasAccounts()) {
      seedDatabase(**db, seed == "empty" ? SeedKind::empty : seed == "large" ? SeedKind::large : SeedKind::demo);
    }
  } catch (const std::exception& e) {
    return fail(std::string("cannot seed ") + dbPath + ": " + e.what());
  }

  // Runs after seeding, so a new file is dumped with its seed data.
  if (!dumpPath.empty()) {
    const std::string text = toJsonText((*db)->everyDocument()) + "\n";
    if (dumpPath == "-") {
      std::cout << text << std::flush;
      // The stream state is checked after the flush, so a failed write to standard output returns
      // 1.
      return std::cout ? 0 : 1;
    }
    std::FILE* out = std::fopen(dumpPath.c_str(), "wb");
    if (out == nullptr) return fail("cannot write " + dumpPath);
    const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size();
    // fclose is checked as well, since buffered data may only fail to reach the file when it is
    // closed.
    if (std::fclose(out) != 0 || !written) return fail("cannot write " + dumpPath);
    return 0;
  }

  // Signals are taken by one thread that stops the server, so the file is closed cleanly.
  sigset_t signals;
  sigemptyset(&signals);
  sigaddset(&signals, SIGINT);
  sigaddset(&signals, SIGTERM);
  // Blocked before any thread starts, so threads created afterwards inherit the mask and the
  // signals stay pending until sigwait takes them.
  pthread_sigmask(SIG_BLOCK, &signals, nullptr);

  BackofficeServer server(**db, options);
  auto port = server.bind();
  if (!port) return fail(port.error());
  // Prints the port bind returned, which differs from options.port when 0 was given; endl flushes
  // so a reader of the first line sees it at once.
  std::cout << "listening on " << options.host << ":" << *port << std::endl;

  std::thread signalThread([&server, signals]() {
    int received = 0;
    sigwait(&signals, &received);
    server.stop();
  });
  // Blocks until stop() is called or the server ends by itself.
  const bool served = server.run();
  // Wake the signal thread if the server stopped on its own.
  pthread_kill(signalThread.native_handle(), SIGTERM);
  // SIGTERM is blocked, so it stays pending and sigwait takes it instead of ending the process;
  // the thread then calls stop() on the finished server and returns.
  signalThread.join();
  return served ? 0 : 1;
}
