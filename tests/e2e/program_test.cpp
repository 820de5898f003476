// The terminal program itself: its settings, the store dump and a start without a display.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QSysInfo>
#include <QTest>

#include <gtest/gtest.h>
#include <csignal>

#include "common/temp_dir.h"
#include "common/wait.h"
#include "core/json.h"
#include "store/record_store.h"
#include "store/sqlite_db.h"

namespace kelvora {
namespace {

// The program is looked for as kelvora-pos in the folder named by KELVORA_BIN_DIR. When that
// variable is unset or empty, it is looked for in a "bin" folder relative to the test's working
// directory.
QString programPath() {
  const QString dir = qEnvironmentVariable("KELVORA_BIN_DIR");
  return QDir(dir.isEmpty() ? QStringLiteral("bin") : dir).filePath(QStringLiteral("kelvora-pos"));
}

// The outcome of one finished run. out and err are decoded as UTF-8, which replaces any invalid
// bytes. rawOut keeps standard output exactly as written, so a test can check the bytes
// themselves.
struct ProgramRun {
  int exitCode;
  QString out;
  QString err;
  QByteArray rawOut;
};

// Starts the program and waits up to 30 seconds for it to finish. A timeout only records a failure
// naming the program path; whatever exit code and output there are still come back. By default the
// child gets this test's own environment.
ProgramRun runProgram(const QStringList& args,
                      const QProcessEnvironment& env = QProcessEnvironment::systemEnvironment()) {
  QProcess p;
  p.setProcessEnvironment(env);
  p.start(programPath(), args);
  EXPECT_TRUE(p.waitForFinished(30000)) << programPath().toStdString();
  // Standard output is read only once, so the same bytes feed both the decoded text and rawOut.
  const QByteArray out = p.readAllStandardOutput();
  return {p.exitCode(), QString::fromUtf8(out), QString::fromUtf8(p.readAllStandardError()), out};
}

// Qt's offscreen platform lets the terminal's window start with no display present.
QProcessEnvironment offscreen() {
  auto env = QProcessEnvironment::systemEnvironment();
  env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  return env;
}

// The lock file lives inside the data folder, so each data folder has its own lock.
QString lockFileOf(const test::TempDir& dir) {
  return QString::fromStdString(dir.file("kelvora-pos.lock"));
}

// The process named in the data folder's lock file, or 0.
qint64 lockHolder(const test::TempDir& dir) {
  // getLockInfo only reads the process number stored in the file; it does not take the lock. When
  // there is no readable lock file it returns false, and the result is 0.
  QLockFile lock(lockFileOf(dir));
  qint64 pid = 0;
  QString host, app;
  return lock.getLockInfo(&pid, &host, &app) ? pid : 0;
}

// A terminal running on a data folder (no display, no back office), stopped with the test.
struct RunningTerminal {
  // The API address points at port 1 on the local machine, so no back office answers. The
  // constructor returns only once the lock file names this child. That shows the terminal got far
  // enough to hold the folder, and it is what the takeover check at the end of the second-terminal
  // test depends on.
  explicit RunningTerminal(const test::TempDir& dir) {
    process.setProcessEnvironment(offscreen());
    process.start(programPath(), {"--data-dir", QString::fromStdString(dir.path().string()), "--api-url",
                                  "http://127.0.0.1:1/api", "--windowed"});
    EXPECT_TRUE(process.waitForStarted());
    EXPECT_TRUE(test::waitUntil([&] { return lockHolder(dir) == process.processId(); }))
        << process.readAllStandardError().toStdString();
  }
  // Kills the terminal if it is still running, so no child outlives the test. A test that has
  // already killed it skips this step.
  ~RunningTerminal() {
    if (process.state() != QProcess::NotRunning) {
      process.kill();
      process.waitForFinished();
    }
  }
  QProcess process;
};

// Gives the data folder a store with two orders. The flush makes them reach the file before
// another process reads it.
void seedOrders(const test::TempDir& dir) {
  auto store = RecordStore::open(dir.path() / "records.db");
  ASSERT_TRUE(store);
  (*store)->writeList("ORDER_LIST", {R"({"local_id":"o1"})", R"({"local_id":"o2"})"});
  ASSERT_TRUE((*store)->flush());
}

// A file that cannot be opened yields the marker text instead of empty bytes, so a missing file is
// not mistaken for an empty one.
QByteArray fileBytes(const std::string& path) {
  QFile f(QString::fromStdString(path));
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// The stored text "null" must come out as a JSON null, the list as an array and the object as an
// object, all in one top-level object.
TEST(Program, DumpStorePrintsEveryStoredKeyAsOneJsonObject) {
  test::TempDir dir;
  {
    auto store = RecordStore::open(dir.path() / "records.db");
    ASSERT_TRUE(store);
    (*store)->write("CLIENT", "null");
    (*store)->writeList("ORDER_LIST", {R"({"local_id":"o1"})", R"({"local_id":"o2"})"});
    (*store)->write("SERIAL_NO", R"({"orderCountId":2,"kotCountId":0})");
    (*store)->flush();
  }
  // No offscreen platform is set, so the dump must work without any display.
  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string()), "--dump-store"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  auto dump = parseJson(run.out.toStdString());
  ASSERT_TRUE(dump) << run.out.toStdString();
  const auto& o = dump->as_object();
  // Exactly three members: the dump adds nothing beyond the stored keys.
  EXPECT_EQ(o.size(), 3u);
  EXPECT_TRUE(o.at("CLIENT").is_null());
  EXPECT_EQ(o.at("ORDER_LIST").as_array().at(1).at("local_id"), "o2");
  EXPECT_EQ(o.at("SERIAL_NO").at("orderCountId"), 2);
}

// Byte 0xE9 on its own is not a valid UTF-8 sequence, so the stored value cannot be copied to the
// output unchanged.
TEST(Program, TheDumpIsValidUtf8AndSaysWhatItReplaced) {
  test::TempDir dir;
  {
    auto store = RecordStore::open(dir.path() / "records.db");
    ASSERT_TRUE(store);
    (*store)->write("PROVIDER_NAMES", "[\"Caf\xe9 Bleu\"]");  // Latin-1, as an old import left it
    (*store)->write("CLIENT", "null");
    ASSERT_TRUE((*store)->flush());
  }
  // The dump runs on the store that was just written and closed.
  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string()), "--dump-store"});
  ASSERT_EQ(run.exitCode, 0) << run.err.toStdString();
  auto dump = parseJson(run.rawOut.toStdString());  // the parser refuses bytes that are not UTF-8
  ASSERT_TRUE(dump) << dump.error().message();
  // The value comes out as a JSON string holding the stored text, with the bad byte replaced by
  // U+FFFD and the rest kept.
  EXPECT_EQ(dump->at("PROVIDER_NAMES"), "[\"Caf\uFFFD Bleu\"]");
  // The warning on standard error names both the key and the reason.
  EXPECT_TRUE(run.err.contains("PROVIDER_NAMES") && run.err.contains("not valid UTF-8")) << run.err.toStdString();
}

// A dump that cannot be written out in full (a full disk) or read in full fails, saying why; it is
// never a complete-looking success.
TEST(Program, ADumpThatCannotBeWrittenOrReadFailsSayingWhy) {
  test::TempDir dir;
  {
    auto store = RecordStore::open(dir.path() / "records.db");
    ASSERT_TRUE(store);
    // 300 orders of about 2000 characters each give roughly 600 KB of output, far more than one
    // small write.
    std::vector<std::string> orders(300, R"({"local_id":")" + std::string(2000, 'x') + R"("})");
    (*store)->writeList("ORDER_LIST", orders);
    ASSERT_TRUE((*store)->flush());
  }
  const QStringList args = {"--data-dir", QString::fromStdString(dir.path().string()), "--dump-store"};
  {
    QProcess p;
    // On Linux every write to /dev/full fails with "no space left", which stands in for a full
    // disk.
    p.setStandardOutputFile(QStringLiteral("/dev/full"));
    p.start(programPath(), args);
    ASSERT_TRUE(p.waitForFinished(30000));
    // Exit code 1 is expected together with a message, not a silent truncated dump.
    EXPECT_EQ(p.exitCode(), 1);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains("could not be written out in full"));
  }
  {
    // Dropping the record_element table leaves the store unreadable for the dump. This second run
    // must also fail with exit code 1.
    auto db = SqliteDb::open((dir.path() / "records.db").string());
    ASSERT_TRUE(db->exec("DROP TABLE record_element")) << db->lastError();
  }
  const ProgramRun run = runProgram(args);
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("cannot read")) << run.err.toStdString();
}

TEST(Program, ASecondTerminalOnTheSameFolderNamesTheHolderAndStops) {
  test::TempDir dir;
  seedOrders(dir);
  const QString folder = QString::fromStdString(dir.path().string());
  // The first terminal is held by pointer so the test can read its process number and later kill
  // it directly.
  auto first = std::make_unique<RunningTerminal>(dir);
  const qint64 pid = first->process.processId();

  // The second start uses the same folder and the offscreen platform, so only the lock can stop
  // it.
  const ProgramRun second = runProgram({"--data-dir", folder}, offscreen());
  // Exit code 4 means the start was refused because the folder is locked. The message must name
  // the holder's process number and host name.
  EXPECT_EQ(second.exitCode, 4) << second.err.toStdString();
  EXPECT_TRUE(second.err.contains(QStringLiteral("process %1 on %2").arg(pid).arg(QSysInfo::machineHostName())))
      << second.err.toStdString();
  // Being refused does not disturb the terminal that holds the folder.
  EXPECT_EQ(first->process.state(), QProcess::Running);

  // The dump reads beside the running terminal and leaves it the folder.
  const ProgramRun dump = runProgram({"--data-dir", folder, "--dump-store"});
  ASSERT_EQ(dump.exitCode, 0) << dump.err.toStdString();
  auto parsed = parseJson(dump.rawOut.toStdString());
  ASSERT_TRUE(parsed) << dump.out.toStdString();
  EXPECT_EQ(parsed->at("ORDER_LIST").as_array().size(), 2u);
  // The dump did not take or release the lock; the first terminal still holds it.
  EXPECT_EQ(lockHolder(dir), pid);
  // After the dump, a new start is still refused.
  EXPECT_EQ(runProgram({"--data-dir", folder}, offscreen()).exitCode, 4);

  // A terminal that died leaves its lock file behind; the next start takes it over.
  ::kill(static_cast<pid_t>(pid), SIGKILL);
  first->process.waitForFinished();
  ASSERT_TRUE(QFile::exists(lockFileOf(dir)));
  // This constructor only returns once the lock names the new process, so it proves the takeover.
  RunningTerminal next(dir);
  EXPECT_EQ(lockHolder(dir), next.process.processId());
}

TEST(Program, AStartRefusedForALockedFolderChangesNothing) {
  test::TempDir dir;
  seedOrders(dir);
  // The lock is taken by the test process itself, so the holder named in the file is alive.
  // tryLock(0) does not wait.
  QLockFile held(lockFileOf(dir));  // held by this live process
  ASSERT_TRUE(held.tryLock(0));
  // Snapshots of the store's bytes and the folder's file names, so the test can show the refused
  // start touched nothing.
  const QByteArray before = fileBytes(dir.file("records.db"));
  const auto filesBefore = QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files);

  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string())}, offscreen());
  EXPECT_EQ(run.exitCode, 4);
  // The refusal must name this test's own process number as the holder.
  EXPECT_TRUE(run.err.contains(QStringLiteral("process %1").arg(QCoreApplication::applicationPid())))
      << run.err.toStdString();
  EXPECT_EQ(fileBytes(dir.file("records.db")), before);
  // No new file may appear either, not even one the store would create on opening.
  EXPECT_EQ(QDir(QString::fromStdString(dir.path().string())).entryList(QDir::Files), filesBefore);
}

TEST(Program, WithoutADisplayItSaysSoInsteadOfCrashing) {
  test::TempDir dir;
  auto env = QProcessEnvironment::systemEnvironment();
  // With all three variables removed, Qt has no way to reach a display.
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) env.remove(QString::fromLatin1(name));
  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string())}, env);
  // Exit code 3 means no display was found. The message also points to xvfb-run as a way to supply
  // one.
  EXPECT_EQ(run.exitCode, 3);
  EXPECT_TRUE(run.err.contains("no display found")) << run.err.toStdString();
  EXPECT_TRUE(run.err.contains("xvfb-run")) << run.err.toStdString();
}

TEST(Program, HelpListsTheSettingsAndABadOptionIsRefused) {
  // --help needs no data folder and exits with 0.
  const ProgramRun help = runProgram({"--help"});
  EXPECT_EQ(help.exitCode, 0);
  // Both the command-line options and the matching environment variables of the two limits must be
  // listed.
  for (const char* option : {"--data-dir", "--api-url", "--windowed", "--dump-store", "--api-idle-timeout",
                             "KELVORA_API_IDLE_TIMEOUT", "--api-max-answer-mb", "KELVORA_API_MAX_ANSWER_MB"}) {
    EXPECT_TRUE(help.out.contains(QString::fromLatin1(option))) << option;
  }
  const ProgramRun bad = runProgram({"--no-such-option"});
  // Exit code 2 means the command line was refused.
  EXPECT_EQ(bad.exitCode, 2);
  // A limit that does not read as a number is refused rather than turned off.
  for (const char* limit : {"--api-max-answer-mb", "--api-idle-timeout"}) {
    const ProgramRun badLimit = runProgram({limit, "lots"});
    // A limit that cannot be read is refused with the same exit code as an unknown option. The
    // message names the option.
    EXPECT_EQ(badLimit.exitCode, 2) << limit;
    EXPECT_TRUE(badLimit.err.contains(QString::fromLatin1(limit))) << badLimit.err.toStdString();
  }
}

TEST(Program, AnUnknownFirstPageIsRefusedWithTheListOfRoutes) {
  test::TempDir dir;
  const ProgramRun run =
      runProgram({"--data-dir", QString::fromStdString(dir.path().string()), "--route", "/shift-ends"});
  EXPECT_EQ(run.exitCode, 2);
  EXPECT_TRUE(run.err.contains("/shift-ends")) << run.err.toStdString();
  for (const char* route : {"/order-place", "/shift-end", "/download", "/customer-list"}) {
    EXPECT_TRUE(run.err.contains(QString::fromLatin1(route))) << route;
  }
}

TEST(Program, AStoreFromANewerVersionIsNotOpenedNorChanged) {
  test::TempDir dir;
  const auto file = dir.path() / "records.db";
  { ASSERT_TRUE(RecordStore::open(file)); }
  QProcess sqlite;
  // The sqlite3 command-line tool raises the recorded schema version to 7.
  sqlite.start(QStringLiteral("sqlite3"),
               {QString::fromStdString(file.string()), "UPDATE schema_version SET version = 7"});
  // The test is skipped, not failed, when the sqlite3 tool cannot run.
  if (!sqlite.waitForFinished(10000) || sqlite.exitCode() != 0) GTEST_SKIP() << "sqlite3 command not available";
  const ProgramRun run = runProgram({"--data-dir", QString::fromStdString(dir.path().string()), "--dump-store"});
  // Exit code 1 and a "newer version" message are expected.
  EXPECT_EQ(run.exitCode, 1);
  EXPECT_TRUE(run.err.contains("newer version")) << run.err.toStdString();
}

// The terminal's secret key: made private on the first start; when saved staff secrets need a key
// that is missing, the start stops and names the file instead of making a new key no secret matches.
TEST(Program, TheSecretKeyIsMadeOnceAndALostOneStopsTheStart) {
  // The data folder and the folder holding the key are kept apart.
  test::TempDir data, config;
  const QString key = QString::fromStdString(config.file("kelvora-pos/terminal.key"));
  // The API address is a local port with nothing listening. --startup-report makes the run end by
  // itself, so the exit code can be read.
  const QStringList common{"--data-dir",        QString::fromStdString(data.path().string()),
                           "--secret-key-file", key,
                           "--api-url",         "http://127.0.0.1:9/api",
                           "--startup-report"};
  const ProgramRun first = runProgram(common, offscreen());
  EXPECT_EQ(first.exitCode, 0) << first.err.toStdString();
  ASSERT_TRUE(QFileInfo::exists(key));
  // Any bit left after masking out owner and user read/write means others could read or change the
  // key; the result must be empty.
  EXPECT_EQ(QFile::permissions(key) & ~(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser),
            QFileDevice::Permissions());

  // The store now holds a register whose staff secrets were made with that key; the key is lost.
  {
    auto store = RecordStore::open(data.path() / "records.db");
    ASSERT_TRUE(store);
    (*store)->write(
        "REGISTER",
        R"({"billing_users":[{"billing_user_passcode":"$kelvora-pepper-1$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA"}]})");
    ASSERT_TRUE((*store)->flush());
  }
  // The key is removed while the store still holds a passcode that was made with it.
  ASSERT_TRUE(QFile::remove(key));
  const ProgramRun lost = runProgram(common, offscreen());
  // Exit code 6 means a needed key is missing. The message names the key file and the
  // --new-secret-key option.
  EXPECT_EQ(lost.exitCode, 6);
  EXPECT_TRUE(lost.err.contains(key)) << lost.err.toStdString();
  EXPECT_TRUE(lost.err.contains("--new-secret-key")) << lost.err.toStdString();
  // The refused start must not make a new key in place of the lost one.
  EXPECT_FALSE(QFileInfo::exists(key));
}

}  // namespace
}  // namespace kelvora
