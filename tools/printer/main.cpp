// kelvora-printer: listens like an ESC/POS network printer, turns every job's raster back into PNG
// files and logs what it got. A listener can also refuse, stall or drop connections, to show how the
// terminal copes with printers that fail.
#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "printer/escpos_decoder.h"

namespace {

using kelvora::printer::decodeEscPos;
using Clock = std::chrono::steady_clock;

// Each accepted connection copies the mode of its listener, so a later "mode" command changes how
// new connections are treated and leaves the ones already open as they were.
enum class Mode { ok, refuse, stall, drop };

// An exact, case-sensitive match; any other text, including an empty one, gives no mode, and both
// parseListen and the "mode" command then reject the input.
std::optional<Mode> parseMode(const std::string& text) {
  if (text == "ok") return Mode::ok;
  if (text == "refuse") return Mode::refuse;
  if (text == "stall") return Mode::stall;
  if (text == "drop") return Mode::drop;
  return std::nullopt;
}

const char* modeName(Mode m) {
  switch (m) {
    case Mode::ok:
      return "ok";
    case Mode::refuse:
      return "refuse";
    case Mode::stall:
      return "stall";
    case Mode::drop:
      return "drop";
  }
  return "?";
}

// One listening socket. fd stays -1 until openListener succeeds, and from then on port holds the
// port actually bound, so a listener asked for port 0 logs and is addressed by the port it got.
struct Listener {
  std::string host;
  int port = 0;
  Mode mode = Mode::ok;
  int fd = -1;
  // Used both in log lines and to match the address of a "mode" command, so that command has to
  // name the bound port, not the 0 given on the command line.
  std::string name() const { return host + ":" + std::to_string(port); }
};

// One accepted socket and the job bytes gathered from it so far; listener indexes
// Options::listeners. Both time points start at the accept, so a connection that never sends is
// counted idle from that moment.
struct Connection {
  int fd = -1;
  std::size_t listener = 0;
  std::string peer;
  std::vector<uint8_t> bytes;
  Mode mode = Mode::ok;
  Clock::time_point since;
  Clock::time_point lastData;
};

// Filled by main from the command line and then owned by Printer; openListener updates the
// listeners in place with their socket and bound port.
struct Options {
  std::vector<Listener> listeners;
  std::string out = ".";
  std::size_t dropAfter = 1024;
  int stallSeconds = 120;
  // A real printer has a small buffer and few sockets: a sender that goes past these is cut off (and
  // told so in the log) rather than growing the stand-in without bound.
  std::size_t maxJobBytes = 64u << 20;
  std::size_t maxConnections = 64;
  int idleSeconds = 300;
};

void usage() {
  std::cout << "usage: kelvora-printer --listen HOST:PORT[,MODE] [--listen ...] --out DIR\n"
               "                       [--drop-after BYTES] [--stall-seconds N] [--max-job-bytes N]\n"
               "                       [--max-connections N] [--idle-seconds N]\n"
               "  MODE: ok (default), refuse (nothing accepts), stall (accepts, never reads),\n"
               "        drop (closes the connection after --drop-after bytes, default 1024)\n"
               "  PORT 0 picks a free port; each listener prints 'listening on HOST:PORT MODE'.\n"
               "  Standard input takes 'mode HOST:PORT MODE' to change a listener while running.\n"
               "  A job larger than --max-job-bytes (64 MiB), a connection beyond --max-connections (64)\n"
               "  open at once, and one silent for --idle-seconds (300) are cut off with a log line.\n";
}

// Splits "HOST:PORT[,MODE]". The last colon separates the port, so an IPv6 host keeps its colons:
// "::1:9100,drop" gives host "::1", port 9100 and mode drop. An empty host, an unknown mode or a
// port outside 0..65535 gives no listener.
std::optional<Listener> parseListen(const std::string& text) {
  Listener l;
  std::string address = text;
  if (auto comma = text.find(','); comma != std::string::npos) {
    auto mode = parseMode(text.substr(comma + 1));
    if (!mode) return std::nullopt;
    l.mode = *mode;
    address = text.substr(0, comma);
  }
  const auto colon = address.rfind(':');
  if (colon == std::string::npos || colon == 0) return std::nullopt;
  l.host = address.substr(0, colon);
  try {
    std::size_t used = 0;
    // used must cover the whole rest of the text, because stoi alone would read "9100x" as 9100.
    l.port = std::stoi(address.substr(colon + 1), &used);
    if (used != address.size() - colon - 1 || l.port < 0 || l.port > 65535) return std::nullopt;
  } catch (...) {
    return std::nullopt;
  }
  return l;
}

// Binds the listener's socket; it listens unless the listener refuses (a bound socket that does not
// listen answers every connection attempt with a refusal and keeps the port).
bool openListener(Listener& l, std::string& error) {
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  // The service is always a decimal port string. Only the first address that getaddrinfo returns
  // is used.
  hints.ai_flags = AI_NUMERICSERV;
  addrinfo* found = nullptr;
  if (int rc = getaddrinfo(l.host.c_str(), std::to_string(l.port).c_str(), &hints, &found); rc != 0) {
    error = gai_strerror(rc);
    return false;
  }
  int fd = socket(found->ai_family, SOCK_STREAM, 0);
  int one = 1;
  // Lets the port be bound again while earlier connections on it are still winding down, as
  // happens when a "mode" command closes a listener and binds the same port again.
  setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  if (l.mode == Mode::stall || l.mode == Mode::drop) {
    // Inherited by accepted connections: a failing printer takes little before it fails, so the
    // sender is still sending when the connection stalls or drops.
    int small = 1024;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
  }
  if (bind(fd, found->ai_addr, found->ai_addrlen) != 0) {
    error = std::strerror(errno);
    freeaddrinfo(found);
    close(fd);
    return false;
  }
  freeaddrinfo(found);
  // A refusing listener is bound but never listens; every other mode gets a backlog of 16 pending
  // connections.
  if (l.mode != Mode::refuse && listen(fd, 16) != 0) {
    error = std::strerror(errno);
    close(fd);
    return false;
  }
  sockaddr_storage bound{};
  socklen_t len = sizeof bound;
  // With port 0 the kernel picks the port at bind time, so it is read back here and stored in
  // l.port for the "listening on" line and for later "mode" commands.
  getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &len);
  l.port = bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                       : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
  // Non-blocking, so that an accept after poll has reported the socket returns at once when there
  // is nothing to take instead of holding up the loop.
  fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
  l.fd = fd;
  return true;
}

// Formats an accepted peer as "ADDRESS:PORT"; a family other than IPv4 or IPv6 gives "?:0".
std::string peerName(const sockaddr_storage& addr) {
  char host[INET6_ADDRSTRLEN] = "?";
  int port = 0;
  if (addr.ss_family == AF_INET) {
    const auto* a = reinterpret_cast<const sockaddr_in*>(&addr);
    inet_ntop(AF_INET, &a->sin_addr, host, sizeof host);
    port = ntohs(a->sin_port);
  } else if (addr.ss_family == AF_INET6) {
    const auto* a = reinterpret_cast<const sockaddr_in6*>(&addr);
    inet_ntop(AF_INET6, &a->sin6_addr, host, sizeof host);
    port = ntohs(a->sin6_port);
  }
  return std::string(host) + ":" + std::to_string(port);
}

// Used for every cut-off the tool makes (too many connections, too large, dropped, stalled, idle).
// An orderly end by the sender goes through close and finishJob instead.
void resetClose(int fd) {
  linger lg{1, 0};  // an abortive close: the sender sees its connection reset
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
  close(fd);
}

class Printer {
 public:
  // Numbering goes on from the jobs already in the folder, so that a restart never overwrites them.
  explicit Printer(Options options) : o_(std::move(options)), jobs_(lastJobNumber(o_.out)) {}

  // The highest job number of the job files in `folder` (0 when there is none).
  static int lastJobNumber(const std::string& folder) {
    // "job-0007-2.png" splits into "job", "0007" and "2.png", so parts[1] gives 7. A name with
    // fewer than three parts, or no number in the second part, is skipped. A leftover
    // "job-0007-2.png.part" also matches job-* and counts.
    int last = 0;
    const QStringList names = QDir(QString::fromStdString(folder)).entryList({QStringLiteral("job-*")}, QDir::Files);
    for (const QString& name : names) {
      const QStringList parts = name.split(QLatin1Char('-'));
      bool ok = false;
      const int number = parts.size() >= 3 ? parts[1].toInt(&ok) : 0;
      if (ok) last = std::max(last, number);
    }
    return last;
  }

  // Opens every listener and returns 1 at the first one that fails; after that it loops forever.
  // Each round polls, reads, times connections out, removes the finished ones and only then
  // accepts.
  int run() {
    for (auto& l : o_.listeners) {
      std::string error;
      if (!openListener(l, error)) {
        std::cerr << "kelvora-printer: cannot listen on " << l.name() << ": " << error << "\n";
        return 1;
      }
      std::cout << "listening on " << l.name() << " " << modeName(l.mode) << std::endl;
    }
    bool stdinOpen = true;
    while (true) {
      std::vector<pollfd> fds;
      // what[k] says what fds[k] is: the kind, and an index into listeners or connections_ (0 for
      // stdin).
      std::vector<std::pair<int, std::size_t>> what;  // 0 listener, 1 connection, 2 stdin
      for (std::size_t i = 0; i < o_.listeners.size(); ++i) {
        // A refusing listener never listens, so it is left out of the poll.
        if (o_.listeners[i].mode == Mode::refuse) continue;
        fds.push_back({o_.listeners[i].fd, POLLIN, 0});
        what.emplace_back(0, i);
      }
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        // Stalled connections are never polled and so never read; what they send stays in the
        // small kernel buffer until the sender blocks.
        if (connections_[i].mode == Mode::stall) continue;
        fds.push_back({connections_[i].fd, POLLIN, 0});
        what.emplace_back(1, i);
      }
      if (stdinOpen) {
        fds.push_back({0, POLLIN, 0});
        what.emplace_back(2, 0);
      }
      // The one-second timeout makes the stall and idle checks below run at least once a second,
      // even when nothing arrives.
      poll(fds.data(), fds.size(), 1000);
      std::vector<std::size_t> finished;
      for (std::size_t k = 0; k < fds.size(); ++k) {
        if (!fds[k].revents) continue;
        auto [kind, index] = what[k];
        // This loop reads connections but adds and removes none, so every connection index in what
        // still points at the same Connection.
        if (kind == 1 && !read(connections_[index]))
          finished.push_back(index);
        else if (kind == 2)
          stdinOpen = command();
      }
      const auto now = Clock::now();
      for (std::size_t i = 0; i < connections_.size(); ++i) {
        const auto& c = connections_[i];
        // A stalled connection is timed from its accept, since it is never read; the others are
        // timed from their last data.
        if (c.mode == Mode::stall && now - c.since > std::chrono::seconds(o_.stallSeconds)) {
          std::cout << "stalled connection from " << c.peer << " closed" << std::endl;
          resetClose(c.fd);
          finished.push_back(i);
        } else if (c.mode != Mode::stall && now - c.lastData > std::chrono::seconds(o_.idleSeconds)) {
          std::cout << "idle connection from " << c.peer << " closed after " << o_.idleSeconds << " s without data"
                    << std::endl;
          resetClose(c.fd);
          finished.push_back(i);
        }
      }
      // Erased from the highest index down so that the lower indices stay valid. A connection that
      // ended on a read and also timed out in the same round is listed twice: {1, 3, 1} sorts to
      // {3, 1, 1}, and unique leaves {3, 1}.
      std::sort(finished.rbegin(), finished.rend());
      finished.erase(std::unique(finished.begin(), finished.end()), finished.end());
      for (std::size_t i : finished) connections_.erase(connections_.begin() + static_cast<std::ptrdiff_t>(i));
      // New connections only once the ended ones are gone: a sender that closed its job just before the
      // next one arrived has freed its place, and the next job must not be refused for it.
      for (std::size_t k = 0; k < fds.size(); ++k) {
        // Listener entries in what hold listener indices, which erasing connections does not
        // change.
        if (fds[k].revents && what[k].first == 0) accept(what[k].second);
      }
    }
  }

 private:
  // The cap counts the connections left after this round's removals. A failed accept, for instance
  // one with nothing pending, is silently ignored.
  void accept(std::size_t index) {
    sockaddr_storage addr{};
    socklen_t len = sizeof addr;
    const int fd = ::accept(o_.listeners[index].fd, reinterpret_cast<sockaddr*>(&addr), &len);
    if (fd < 0) return;
    if (connections_.size() >= o_.maxConnections) {
      std::cout << "refused connection from " << peerName(addr) << ": " << connections_.size()
                << " connections open (at most " << o_.maxConnections << ")" << std::endl;
      resetClose(fd);
      return;
    }
    // since and lastData both start now, so the stall and idle timers run from the accept.
    Connection c{fd, index, peerName(addr), {}, o_.listeners[index].mode, Clock::now(), Clock::now()};
    std::cout << "connection from " << c.peer << " on " << o_.listeners[index].name() << " (" << modeName(c.mode) << ")"
              << std::endl;
    connections_.push_back(std::move(c));
  }

  // False when the connection is over.
  bool read(Connection& c) {
    // 64 KiB on the stack per call, which caps how much one recv can return.
    uint8_t buffer[65536];
    const ssize_t n = ::recv(c.fd, buffer, sizeof buffer, 0);
    if (n > 0) {
      c.lastData = Clock::now();
      // The moment a job's first bytes arrive, on the machine's monotonic clock, so that a benchmark on
      // the same machine can time a tap on the terminal to the paper.
      if (c.bytes.empty()) {
        const auto us = std::chrono::duration_cast<std::chrono::microseconds>(c.lastData.time_since_epoch()).count();
        std::cout << "first bytes from " << c.peer << " at monotonic " << us << " us" << std::endl;
      }
      // The limit is checked before appending. With the default 64 MiB, a job 100 bytes short of
      // the limit that receives 200 more is cut off whole; it is not decoded and takes no job
      // number.
      if (c.bytes.size() + static_cast<std::size_t>(n) > o_.maxJobBytes) {
        std::cout << "job from " << c.peer << " refused: more than " << o_.maxJobBytes << " bytes" << std::endl;
        resetClose(c.fd);
        return false;
      }
      c.bytes.insert(c.bytes.end(), buffer, buffer + n);
      // Checked after appending, so the logged count can pass dropAfter by up to one recv. A
      // dropped job is neither decoded nor numbered.
      if (c.mode == Mode::drop && c.bytes.size() >= o_.dropAfter) {
        std::cout << "dropped connection from " << c.peer << " after " << c.bytes.size() << " bytes" << std::endl;
        resetClose(c.fd);
        return false;
      }
      return true;
    }
    // EAGAIN means poll woke but there was nothing to read yet, and EINTR means a signal
    // interrupted the call. A return of 0 (the peer closed) or any other error ends the job, which
    // is then decoded from what was gathered.
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) return true;
    close(c.fd);
    finishJob(c);
    return false;
  }

  void finishJob(const Connection& c) {
    // Only jobs that end here get a number, so numbers have no gaps for jobs that were cut off.
    const int number = ++jobs_;
    const auto job = decodeEscPos(c.bytes);
    std::ostringstream log;
    log << "job " << number << " from " << c.peer << ": " << c.bytes.size() << " bytes, " << job.bands << " bands, "
        << job.rasters << " rasters, " << job.cuts << " cuts";
    for (std::size_t p = 0; p < job.pages.size(); ++p) {
      // With number 7 and page index 0 this gives "job-0007-1.png"; the number is padded with
      // zeros to at least four digits.
      const QString file = QDir(QString::fromStdString(o_.out))
                               .filePath(QString("job-%1-%2.png").arg(number, 4, 10, QChar('0')).arg(p + 1));
      // Written under a temporary name and renamed, so that a reader never sees half a file.
      const QString partial = file + QStringLiteral(".part");
      // A page that fails to save or rename is logged as "could not save", and the job's other
      // pages are still tried.
      const bool saved = job.pages[p].save(partial, "PNG") &&
                         std::rename(partial.toLocal8Bit().constData(), file.toLocal8Bit().constData()) == 0;
      log << (saved ? ", saved " : ", could not save ") << file.toStdString() << " (" << job.pages[p].width() << "x"
          << job.pages[p].height() << ")";
    }
    // Set when the decoder stopped before the end of the stream; the pages it got that far are
    // still saved above.
    if (!job.error.empty()) log << ", " << job.error;
    std::cout << log.str() << std::endl;
  }

  // "mode HOST:PORT MODE"; false at the end of the input.
  bool command() {
    std::string line;
    // Fails only at the end of input or on an error; the caller then stops polling stdin.
    if (!std::getline(std::cin, line)) return false;
    std::istringstream in(line);
    std::string verb, address, modeText;
    in >> verb >> address >> modeText;
    auto mode = parseMode(modeText);
    for (auto& l : o_.listeners) {
      // The verb, the bound name and a valid mode must all match; anything else, an empty line
      // included, falls through to "unknown command".
      if (verb == "mode" && l.name() == address && mode) {
        // The mode decides SO_RCVBUF and whether listen is called, and both are fixed when the
        // socket opens, so a change closes the socket and binds it again. Connections already
        // accepted keep their copy of the old mode.
        if (*mode != l.mode) {
          close(l.fd);
          l.mode = *mode;
          std::string error;
          if (!openListener(l, error)) std::cout << "cannot reopen " << l.name() << ": " << error << std::endl;
        }
        // Naming the current mode skips the reopen and only echoes the mode.
        l.mode = *mode;
        std::cout << "mode " << l.name() << " " << modeName(l.mode) << std::endl;
        return true;
      }
    }
    std::cout << "unknown command: " << line << std::endl;
    return true;
  }

  Options o_;
  std::vector<Connection> connections_;
  // Highest job number used so far. It starts from lastJobNumber and is incremented before each
  // job is numbered.
  int jobs_ = 0;
};

}  // namespace

int main(int argc, char** argv) {
  // With SIGPIPE ignored, a write to a closed pipe or socket fails with an error instead of ending
  // the process.
  signal(SIGPIPE, SIG_IGN);
  Options options;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    // Takes the next argument. Every option except --help needs a value, so an option at the end
    // without one prints the usage and exits with 2. An unknown option also takes its value before
    // it is rejected.
    auto value = [&]() -> std::optional<std::string> {
      if (i + 1 >= argc) return std::nullopt;
      return std::string(argv[++i]);
    };
    if (arg == "--help" || arg == "-h") {
      usage();
      return 0;
    }
    std::optional<std::string> v = value();
    if (!v) {
      usage();
      return 2;
    }
    if (arg == "--listen") {
      auto l = parseListen(*v);
      if (!l) {
        std::cerr << "kelvora-printer: bad --listen value " << *v << "\n";
        return 2;
      }
      options.listeners.push_back(*l);
    } else if (arg == "--out") {
      options.out = *v;
    } else if (arg == "--drop-after" || arg == "--stall-seconds" || arg == "--max-job-bytes" ||
               arg == "--max-connections" || arg == "--idle-seconds") {
      char* end = nullptr;
      // Base 10. An empty value (end stays at the start), trailing text such as "12x" and negative
      // numbers are rejected.
      const long n = std::strtol(v->c_str(), &end, 10);
      if (end == v->c_str() || *end || n < 0) {
        std::cerr << "kelvora-printer: bad " << arg << " value " << *v << "\n";
        return 2;
      }
      if (arg == "--drop-after")
        options.dropAfter = static_cast<std::size_t>(n);
      else if (arg == "--max-job-bytes")
        options.maxJobBytes = static_cast<std::size_t>(n);
      else if (arg == "--max-connections")
        options.maxConnections = static_cast<std::size_t>(n);
      else if (arg == "--idle-seconds")
        options.idleSeconds = static_cast<int>(std::min(n, 86'400L));
      else
        options.stallSeconds = static_cast<int>(std::min(n, 86'400L));
    } else {
      usage();
      return 2;
    }
  }
  if (options.listeners.empty()) options.listeners.push_back(*parseListen("127.0.0.1:9100"));
  // Created before Printer's constructor scans the folder for existing job numbers.
  QDir().mkpath(QString::fromStdString(options.out));
  return Printer(std::move(options)).run();
}
