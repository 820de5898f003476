// The sign-in list screens: their state classes driven without a widget, and the screens showing them
// through one model and view that follow the lists instead of rebuilding cards.
#include <QApplication>
#include <QListView>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

#include "common/seed_for_test.h"

#include "common/sign_in_fixtures.h"
#include "common/temp_dir.h"
#include "common/wait.h"
#include "core/auth/secret_hash.h"
#include "core/clock.h"
#include "net/api_manager.h"
#include "net/scripted_http_transport.h"
#include "services/admin_service.h"
#include "services/all_services.h"
#include "services/new_branch_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/staff_service.h"
#include "store/record_store.h"
#include "ui/common/clean_button.h"
#include "ui/common/confirmation_alert.h"
#include "ui/models/list_roles.h"
#include "ui/models/observable_list_model.h"
#include "ui/screens/auth/admin_sign_in_state.h"
#include "ui/screens/auth/branch_list_screen.h"
#include "ui/screens/auth/branch_list_state.h"
#include "ui/screens/auth/passcode_state.h"
#include "ui/screens/auth/register_selection_screen.h"
#include "ui/screens/auth/register_selection_state.h"
#include "ui/screens/auth/staff_selection_screen.h"
#include "ui/screens/auth/staff_selection_state.h"
#include "ui/screens/auth/staff_sign_in_state.h"
#include "ui/shell/navigator.h"
#include "ui/shell/routes.h"

namespace kelvora {
namespace {

// Wraps a list in the back office's success envelope of status, message and response, serialised
// to JSON text, as a scripted answer body.
std::string answerList(json::array list) {
  return toJsonText(json::object{{"status", "success"}, {"message", "ok"}, {"response", std::move(list)}});
}

// Builds each branch through the fixture and turns it into the map the back office would send,
// keeping the order of the initializer list so row indexes match it.
json::array branchList(std::initializer_list<std::pair<const char*, const char*>> branches) {
  json::array out;
  for (const auto& [id, name] : branches) out.push_back(fixtures::makeBranch(id, name).toMap());
  return out;
}

// Services whose back office answers from a script; each fetch takes the next scripted answer, and an
// empty script refuses the connection.
struct Terminal {
  test::TempDir dir;
  ManualClock clock;
  // Opened inside the temporary folder; the destructor flushes it so pending writes finish before
  // the folder is removed.
  std::unique_ptr<RecordStore> store;
  // A non-owning pointer: the ApiManager owns the transport once it is moved in, and this pointer
  // stays valid only while api lives.
  ScriptedHttpTransport* transport = nullptr;
  std::unique_ptr<ApiManager> api;
  ServiceRegistry registry;

  Terminal() {
    // The minimum hashing cost keeps secret hashing fast across the many sign-in calls in these
    // tests.
    setSecretHashCost(SecretHashCost::Minimum);
    store = std::move(*RecordStore::open(dir.path() / "records.db"));
    auto scripted = std::make_unique<ScriptedHttpTransport>();
    transport = scripted.get();
    // The URL need only be well formed; every request goes to the scripted transport passed with
    // it.
    api = std::make_unique<ApiManager>("http://127.0.0.1:1/api", std::move(scripted));
    // Discards the client's log lines so test output stays quiet.
    api->setLogSink([](const std::string&) {});
    // Registers every service on this terminal's store, clock and client; the states and screens
    // below reach them through registry.get.
    addAllServices(registry, {*store, clock, *api});
  }
  ~Terminal() { store->flush(); }

  // Counts the requests whose URL ends with the endpoint name, over every request the transport
  // has seen, whether answered or refused.
  int requestsTo(std::string_view endpoint) const {
    int n = 0;
    for (const auto& r : transport->requests()) n += r.url.ends_with(endpoint) ? 1 : 0;
    return n;
  }
};

// Records each question and keeps its "Yes" for the test to give (or not).
struct Asked {
  QStringList questions;
  std::vector<std::function<void()>> yes;
  // Each returned ConfirmChoice stores the question and its callback at the same index, so yes[i]
  // performs what questions[i] asked. Nothing runs until a test calls it, which is how "No" is
  // shown: by never calling it.
  ConfirmChoice confirm() {
    return [this](const QString& q, std::function<void()> onYes) {
      questions.push_back(q);
      yes.push_back(std::move(onYes));
    };
  }
};

// Unlike QSignalSpy::wait alone, this counts signals already caught. It returns at once when count
// is reached, otherwise waits in 10-second steps, and returns false when a step times out short of
// count.
bool waitFor(QSignalSpy& spy, int count) {
  while (spy.count() < count) {
    if (!spy.wait(10'000)) return spy.count() >= count;
  }
  return true;
}

TEST(BranchListStateTest, FetchesOnceAtATimeKeepsTheListOnFailureAndSelectsOnlyOnYes) {
  Terminal t;
  auto& branches = t.registry.get<NewBranchService>();
  Asked asked;
  BranchListState state(branches, asked.confirm());
  QSignalSpy finished(&state.fetch(), &ListFetch::finished);
  ObservableListModel<BranchModel> model(state.branches(), &BranchListState::rowData);

  // Only one answer is scripted for the two refreshes. The second refresh is ignored while
  // loading, so one request is made, and the later refresh finds the script empty.
  t.transport->answer(200, answerList(branchList({{"b-1", "Central"}, {"b-2", "Harbour"}})));
  state.refresh();
  state.refresh();  // a second tap while the first fetch runs is ignored
  EXPECT_EQ(state.fetch().phase(), ListFetch::Phase::Loading);
  ASSERT_TRUE(waitFor(finished, 1));
  EXPECT_EQ(state.fetch().started(), 1);
  EXPECT_EQ(t.requestsTo("get_branch_by_user_client_id"), 1);
  EXPECT_EQ(state.fetch().phase(), ListFetch::Phase::Loaded);
  ASSERT_EQ(model.rowCount(), 2);
  // The model reads rows through BranchListState::rowData; row 1 is Harbour, the second branch in
  // the answer.
  EXPECT_EQ(model.index(1).data(TitleRole).toString(), "Harbour");
  EXPECT_EQ(model.index(1).data(SubtitleRole).toString(), "1 Road");

  // Refused: the list shown so far stays and the failure is kept until the next fetch.
  state.refresh();
  // Waits for the second fetch, which meets the empty script and is refused.
  ASSERT_TRUE(waitFor(finished, 2));
  EXPECT_EQ(state.fetch().phase(), ListFetch::Phase::Failed);
  EXPECT_EQ(model.rowCount(), 2);

  // choose takes a row index. Only an existing row leads to a question, so row 7 adds nothing to
  // questions.
  state.choose(1);
  state.choose(7);  // no such row: nothing asked
  ASSERT_EQ(asked.questions, QStringList{"Do you went to select Harbour?"});
  EXPECT_EQ(branches.selectedBranch.get(), nullptr);  // not before "Yes"
  // Running the stored callback is what sets the selected branch.
  asked.yes[0]();
  ASSERT_NE(branches.selectedBranch.get(), nullptr);
  EXPECT_EQ(branches.selectedBranch.get()->id, "b-2");
}

TEST(BranchListStateTest, TheBranchAskedAboutIsTheOneSelectedEvenIfTheListChangedMeanwhile) {
  Terminal t;
  auto& branches = t.registry.get<NewBranchService>();
  Asked asked;
  BranchListState state(branches, asked.confirm());
  QSignalSpy finished(&state.fetch(), &ListFetch::finished);
  t.transport->answer(200, answerList(branchList({{"b-1", "Central"}, {"b-2", "Harbour"}})));
  state.refresh();
  ASSERT_TRUE(waitFor(finished, 1));
  // Asks about row 0 (b-1), then lets a new list replace the rows before answering.
  state.choose(0);
  t.transport->answer(200, answerList(branchList({{"b-3", "Airport"}})));
  state.refresh();
  ASSERT_TRUE(waitFor(finished, 2));
  // Answered only after the refetch: b-1 is selected even though row 0 now holds b-3.
  asked.yes[0]();
  EXPECT_EQ(branches.selectedBranch.get()->id, "b-1");
}

// A branch list that fails to read part-way changes nothing, the selected branch included, even when an
// element read before the bad one is the selected branch with new values.
TEST(BranchListStateTest, AListThatFailsPartWayLeavesTheSelectedBranchAsItWas) {
  Terminal t;
  auto& branches = t.registry.get<NewBranchService>();
  branches.setBranch(fixtures::makeBranch("b-1", "Central"));
  json::array list = branchList({{"b-1", "Central Square"}});
  // An element carrying only an _id follows a good one, so reading fails after b-1 has been read.
  list.push_back(json::object{{"_id", "b-9"}});
  t.transport->answer(200, answerList(std::move(list)));
  // Called on the service directly, without a state, to check what a failed read leaves behind.
  auto fetched = branches.getAndSetAllBranch();
  ASSERT_TRUE(test::waitFor(fetched));
  // No result marks the failed read, and the name already read for b-1 is not applied.
  EXPECT_FALSE(fetched.result().has_value());
  EXPECT_EQ(branches.selectedBranch.get()->branchName, "Central");
  // A list that reads whole brings the selected branch's new values.
  t.transport->answer(200, answerList(branchList({{"b-1", "Central Square"}, {"b-2", "Harbour"}})));
  auto again = branches.getAndSetAllBranch();
  ASSERT_TRUE(test::waitFor(again));
  ASSERT_TRUE(again.result().has_value());
  // Once the whole list reads, the selected branch takes the new name of its matching entry.
  EXPECT_EQ(branches.selectedBranch.get()->branchName, "Central Square");
}

TEST(RegisterSelectionStateTest, EmptyUntilTheAnswerKeptOnFailureAndSavedOnYes) {
  Terminal t;
  auto& registers = t.registry.get<RegisterService>();
  Asked asked;
  RegisterSelectionState state(registers, asked.confirm());
  QSignalSpy finished(&state.fetch(), &ListFetch::finished);

  t.transport->answer(200, answerList(json::array{fixtures::registerMap("r-1")}));
  state.refresh();
  // The list stays empty while the fetch runs; rows arrive only with the answer.
  EXPECT_TRUE(state.registers().empty());
  ASSERT_TRUE(waitFor(finished, 1));
  ASSERT_EQ(state.registers().size(), 1u);
  // rowData is static, so a row's title can be read without a model; the fixture register's name
  // is the title.
  EXPECT_EQ(RegisterSelectionState::rowData(state.registers()[0], TitleRole).toString(), "Counter 1");

  // The script is empty again, so this fetch is refused and the one register already shown stays.
  state.refresh();  // refused
  ASSERT_TRUE(waitFor(finished, 2));
  EXPECT_EQ(state.fetch().phase(), ListFetch::Phase::Failed);
  EXPECT_EQ(state.registers().size(), 1u);

  state.choose(0);
  ASSERT_EQ(asked.questions, QStringList{"Do you really went to select Register (Counter 1) ?"});
  // Nothing is saved while the question is unanswered.
  EXPECT_EQ(registers.currentRegister.get(), nullptr);
  asked.yes[0]();
  ASSERT_NE(registers.currentRegister.get(), nullptr);
  EXPECT_EQ(registers.currentRegister.get()->id, "r-1");
}

TEST(StaffSelectionStateTest, SaysWhatTheFetchIsDoingAndCapitalisesNames) {
  Terminal t;
  StaffSelectionState state(t.registry.get<StaffService>());
  QSignalSpy finished(&state.fetch(), &ListFetch::finished);
  // An idle state has an empty status text.
  EXPECT_EQ(state.status(), "");

  json::object staff = fixtures::staffMap("alice", "alice123", "1111");
  // The mixed case checks that each word is capitalised: "aLICE de la CRUZ" becomes "Alice De La
  // Cruz".
  staff["billing_user_name"] = "aLICE de la CRUZ";
  t.transport->answer(200, answerList(json::array{staff}));
  state.refresh();
  // The status switches to kLoading at once on refresh, then back to empty on success or to
  // kFetchFailed on refusal.
  EXPECT_EQ(state.status(), StaffSelectionState::kLoading);
  ASSERT_TRUE(waitFor(finished, 1));
  EXPECT_EQ(state.status(), "");
  ASSERT_EQ(state.staff().size(), 1u);
  EXPECT_EQ(StaffSelectionState::rowData(state.staff()[0], TitleRole).toString(), "Alice De La Cruz");

  state.refresh();  // refused: the list stays, the failure is said
  ASSERT_TRUE(waitFor(finished, 2));
  EXPECT_EQ(state.status(), StaffSelectionState::kFetchFailed);
  EXPECT_EQ(state.staff().size(), 1u);
}

TEST(PasscodeStateTest, KeepsFourDigitsAtMostAndTriesEveryFourDigitEntry) {
  Terminal t;
  auto& reg = t.registry.get<RegisterService>();
  const auto staffRegister =
      fixtures::makeRegister("r-1", json::array{fixtures::staffMap("alice", "alice123", "1111")});
  // The seeded staff member is the one whose passcode is checked; "1111" unlocks, as the second
  // entry below shows.
  test::seed(reg.posUser).set(std::make_shared<const StaffModel>(staffRegister.billingUsers[0]));
  PasscodeState state(reg);
  QSignalSpy tried(&state, &PasscodeState::tried);
  // Trace of the keys: "1" and "2" are kept, the return key and "x" are ignored, and "12" is
  // ignored as more than one key. "3" and "4" fill the entry, which is tried at once, and "5" is
  // dropped because four digits are held.
  for (const char* key : {"1", "2", "⏎", "x", "12", "3", "4", "5"}) state.press(QString::fromUtf8(key));
  EXPECT_EQ(state.entry(), "1234");  // the fifth digit, "⏎" and keys that are no digit change nothing
  ASSERT_TRUE(waitFor(tried, 1));
  // The tried signal carries the message; a wrong passcode gives this text and leaves the register
  // locked.
  EXPECT_EQ(tried.at(0).at(0).toString(), "Please check passcode.");
  EXPECT_EQ(state.message(), "Please check passcode.");
  EXPECT_TRUE(reg.locked.get());

  state.press(PasscodeState::kBackspace);
  EXPECT_EQ(state.message(), "Please check passcode.");  // stays until the screen is left
  // Three more backspaces empty the four-digit entry, so the fifth has nothing to remove.
  for (int i = 0; i < 3; ++i) state.press(PasscodeState::kBackspace);
  state.press(PasscodeState::kBackspace);  // nothing left to remove
  EXPECT_EQ(state.entry(), "");
  for (const char* key : {"1", "1", "1", "1"}) state.press(QString::fromUtf8(key));
  ASSERT_TRUE(waitFor(tried, 2));
  // An empty message means the passcode matched, and the register unlocks.
  EXPECT_EQ(tried.at(1).at(0).toString(), "");
  EXPECT_FALSE(reg.locked.get());
}

TEST(SignInFormStatesTest, RulesModeAndOneSignInAtATime) {
  // Pairs a validator's result with the expected error text; nullopt means the input is accepted.
  struct Case {
    std::optional<QString> got;
    std::optional<QString> want;
  };
  // The padded upper-case address passes, so surrounding spaces and case do not matter, while
  // owner@localhost is refused.
  for (const Case& c : {Case{AdminSignInState::checkEmail(""), "Required"},
                        Case{AdminSignInState::checkEmail("owner@localhost"), "Valid Email Address Required"},
                        Case{AdminSignInState::checkEmail(" OWNER@KELVORA-DEMO.TEST "), std::nullopt},
                        Case{AdminSignInState::checkRequired(""), "Required"},
                        Case{StaffSignInState::checkMinimumThree("al"), "Minimum 3 chars required"},
                        Case{StaffSignInState::checkMinimumThree("ali"), std::nullopt}}) {
    EXPECT_EQ(c.got, c.want);
  }

  Terminal t;
  AdminSignInState admin(t.registry.get<AdminService>());
  QSignalSpy finished(&admin, &AdminSignInState::finished);
  EXPECT_TRUE(admin.emailMode());
  // Phone mode sends the value as phone to the phone-password endpoint.
  admin.setEmailMode(false);
  t.transport->answer(200, R"({"status":"error","message":"Wrong password"})");
  // signIn returns true when it starts a request. A second call while busy returns false and sends
  // nothing, so only one request is made.
  EXPECT_TRUE(admin.signIn(" 5550100100 ", "secret"));
  EXPECT_TRUE(admin.busy());
  EXPECT_FALSE(admin.signIn(" 5550100100 ", "secret"));  // one at a time
  ASSERT_TRUE(waitFor(finished, 1));
  EXPECT_FALSE(admin.busy());
  // The finished signal carries a success flag and a message; the back office's error message is
  // passed through unchanged.
  EXPECT_FALSE(finished.at(0).at(0).toBool());
  EXPECT_EQ(finished.at(0).at(1).toString(), "Wrong password");
  ASSERT_EQ(t.transport->requests().size(), 1u);
  EXPECT_TRUE(t.transport->requests()[0].url.ends_with("client_user_login_phone_password"));
  // The body holds the phone number with its surrounding spaces removed.
  EXPECT_NE(t.transport->requests()[0].body->find(R"("phone":"5550100100")"), std::string::npos);

  StaffSignInState staff(t.registry);
  QSignalSpy staffFinished(&staff, &StaffSignInState::finished);
  // The call starts and so returns true, but it finishes unsuccessfully because no register has
  // been selected.
  EXPECT_TRUE(staff.signIn("alice", "alice123"));  // no register selected: refused
  ASSERT_TRUE(waitFor(staffFinished, 1));
  EXPECT_FALSE(staffFinished.at(0).at(0).toBool());
  EXPECT_FALSE(staff.busy());
}

// The screens over the states: one view whose model follows the list; a changed list changes rows, not
// widgets, and a tap on a card asks about that card.
struct Screens : Terminal {
  std::unique_ptr<Navigator> navigator;
  // Built on the terminal's registry with the real route table; each screen takes the navigator's
  // context.
  Screens() { navigator = std::make_unique<Navigator>(registry, getPages()); }
  // Destroys the navigator before the registry it was built on.
  ~Screens() { navigator.reset(); }
};

// Returns the centre of the row's rectangle in viewport coordinates, which is what a click on the
// viewport expects.
QPoint centreOfRow(QListView* view, int row) {
  return view->visualRect(view->model()->index(row, 0)).center();
}

TEST(SignInListScreensTest, ABranchListThatChangesKeepsItsWidgetsAndTapsAskAboutTheTappedCard) {
  Screens s;
  // Every confirmation asked within this scope is answered "No" automatically.
  ConfirmationAlert::ScopedAutoAnswer no(false);
  s.transport->answer(200, answerList(branchList({{"b-1", "Central"}, {"b-2", "Harbour"}})));
  BranchListScreen screen(s.navigator->context());
  screen.resize(1280, 800);
  screen.show();
  QSignalSpy fetched(&screen, &BranchListScreen::fetched);
  ASSERT_TRUE(waitFor(fetched, 1));
  ASSERT_EQ(screen.cardCount(), 2);

  // The child widget count before the refetch; the same count afterwards shows the new row came
  // through the model, not through a new card widget.
  const auto widgetsBefore = screen.findChildren<QWidget*>().size();
  QSignalSpy reset(screen.view()->model(), &QAbstractItemModel::modelReset);
  s.transport->answer(200, answerList(branchList({{"b-1", "Central"}, {"b-2", "Harbour"}, {"b-3", "Airport"}})));
  screen.state().refresh();
  ASSERT_TRUE(waitFor(fetched, 2));
  QCoreApplication::processEvents();
  EXPECT_EQ(screen.cardCount(), 3);
  EXPECT_EQ(reset.count(), 1);  // a fetch replaces the list as a whole: one reset, no widget rebuilt
  EXPECT_EQ(screen.findChildren<QWidget*>().size(), widgetsBefore);

  // Taps the third row, Airport.
  QTest::mouseClick(screen.view()->viewport(), Qt::LeftButton, {}, centreOfRow(screen.view(), 2));
  ASSERT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to select Airport?"});
  // The automatic "No" may arrive on a later turn of the event loop, so several turns run before
  // checking that nothing was selected.
  for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
  EXPECT_EQ(s.registry.get<NewBranchService>().selectedBranch.get(), nullptr);  // "No" changes nothing
}

TEST(SignInListScreensTest, RegisterAndStaffScreensShowTheirListsInOneView) {
  Screens s;
  // Every confirmation in this test is answered "Yes", so tapping the register card saves it.
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  s.transport->answer(200, answerList(json::array{fixtures::registerMap("r-1")}));
  RegisterSelectionScreen registers(s.navigator->context());
  registers.resize(1280, 800);
  registers.show();
  QSignalSpy loaded(&registers, &RegisterSelectionScreen::loaded);
  ASSERT_TRUE(waitFor(loaded, 1));
  ASSERT_EQ(registers.cardCount(), 1);
  QTest::mouseClick(registers.view()->viewport(), Qt::LeftButton, {}, centreOfRow(registers.view(), 0));
  ASSERT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you really went to select Register (Counter 1) ?"});
  // The answer comes on a later turn of the event loop, as a tapped "YES" would.
  for (int turn = 0; turn < 100 && !s.registry.get<RegisterService>().currentRegister.get(); ++turn) {
    QCoreApplication::processEvents();
  }
  ASSERT_NE(s.registry.get<RegisterService>().currentRegister.get(), nullptr);

  // The second member's name is upper case in part, to check capitalisation in the names the
  // screen lists.
  json::object second = fixtures::staffMap("bob", "bob12345", "2222", "s-bob");
  second["billing_user_name"] = "BOB stone";
  s.transport->answer(200, answerList(json::array{fixtures::staffMap("alice", "alice123", "1111"), second}));
  StaffSelectionScreen staff(s.navigator->context());
  QSignalSpy staffFetched(&staff.state().fetch(), &ListFetch::finished);
  staff.show();
  // Showing the screen starts the fetch, so the status reads kLoading before the answer arrives.
  EXPECT_EQ(staff.status(), StaffSelectionState::kLoading);
  ASSERT_TRUE(waitFor(staffFetched, 1));
  EXPECT_EQ(staff.names(), (QStringList{"Alice Martin", "Bob Stone"}));
  // Both members are rows of one QListView, not separate card widgets.
  EXPECT_EQ(staff.findChildren<QListView*>().size(), 1);
}

// The clean button of the sign-in screens clears the data through the settings service, and only after
// "Yes"; the services keep what they hold in memory.
TEST(SignInListScreensTest, TheCleanButtonErasesTheStoreThroughTheServices) {
  Screens s;
  // A stored key to watch: its presence shows whether the clean went through.
  s.store->write("PROVIDER_NAMES", R"(["Swiggy"])");
  BranchListScreen screen(s.navigator->context());
  auto* clean = screen.findChild<CleanButton*>();
  ASSERT_NE(clean, nullptr);
  {
    ConfirmationAlert::ScopedAutoAnswer no(false);
    // Under "No" the key survives the event-loop turns that follow.
    clean->click();
    for (int turn = 0; turn < 10; ++turn) QCoreApplication::processEvents();
    EXPECT_TRUE(s.store->contains("PROVIDER_NAMES"));
  }
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  clean->click();
  // Runs the event loop until the key is gone, up to 100 turns, since the erasing follows the
  // "Yes" on a later turn.
  for (int turn = 0; turn < 100 && s.store->contains("PROVIDER_NAMES"); ++turn) QCoreApplication::processEvents();
  EXPECT_FALSE(s.store->contains("PROVIDER_NAMES"));
  // The question asked is the clean button's own text.
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{CleanButton::kQuestion});
  // The cleared store can still be flushed.
  EXPECT_TRUE(s.store->flush());
}

}  // namespace
}  // namespace kelvora
