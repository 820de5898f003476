#include "services/register_service.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include "net/api_manager.h"

Q_LOGGING_CATEGORY(lcRegister, "kelvora.signin")

namespace kelvora {

namespace {

// Builds every register of a received list; hashing the staff secrets is the costly part.
std::optional<std::vector<RegisterModel>> buildRegisters(const json::array& list) {
  std::vector<RegisterModel> out;
  out.reserve(list.size());
  for (const auto& element : list) {
    if (!element.is_object()) return std::nullopt;
    auto reg = RegisterModel::fromReceivedMap(element.get_object());
    if (!reg) {
      qCWarning(lcRegister) << "register list:" << QString::fromStdString(reg.error().message());
      return std::nullopt;
    }
    out.push_back(std::move(*reg));
  }
  return out;
}

}  // namespace

RegisterService::RegisterService(ServiceEnv env)
    : lastActivity(env.clock.now()),
      api_(env.api),
      clock_(env.clock),
      registerStorage_(env.store, "REGISTER", currentRegister, WhenAbsent::WriteNull) {
  lockTimer_.setInterval(1000);
  QObject::connect(&lockTimer_, &QTimer::timeout, [this] { checkLock(); });
}

void RegisterService::onReady() {
  _handleStorage();
  lockTimer_.start();
  if (!storedRegisterId_) {
    restoring.set(false);
    return;
  }
  getRegisterById(storedRegisterId_).then(&context_, [this] { restoring.set(false); });
}

void RegisterService::_handleStorage() {
  // The stored register (its staff secrets already hashed) is selected at once, so that the sign-in
  // steps never pass through register selection on a restart; the one start-up fetch then refreshes
  // it from the back office's current list, or drops it when the back office no longer has it.
  auto stored = registerStorage_.readStored();
  if (stored && *stored) {
    storedRegisterId_ = (*stored)->id;
    storedRegister_ = *stored;
    currentRegister.set(storedRegister_);
  }
  registerStorage_.subscribe();
}

QFuture<std::optional<std::vector<RegisterModel>>> RegisterService::getALlRegister() {
  return futures_.track(api_.request("get_all_register_pos", RequestType::get, {{}, true}))
      .then(&context_,
            [this](const ApiResult& result) -> QFuture<std::optional<std::vector<RegisterModel>>> {
              if (!result) return QtFuture::makeReadyFuture(std::optional<std::vector<RegisterModel>>());
              auto data = result->data();
              if (!data || !data->is_array()) {
                return QtFuture::makeReadyFuture(std::optional<std::vector<RegisterModel>>());
              }
              return futures_.track(
                  QtConcurrent::run([list = std::move(data->get_array())] { return buildRegisters(list); }));
            })
      .unwrap();
}

QFuture<void> RegisterService::getRegisterById(std::optional<std::string> id) {
  std::string wanted = id ? *id : (currentRegister.get() ? currentRegister.get()->id : std::string());
  // The timer's functor may outlive the service: it holds the promise weakly, the guard strongly.
  const std::weak_ptr<QPromise<void>> promise = futures_.promise<void>();
  auto future = promise.lock()->future();
  // The register as it was when asked: a choice made while the answer was on its way (a shift ended and
  // released it, another register was picked) is not undone by the late answer.
  QTimer::singleShot(
      registerWait_, &context_, [this, wanted = std::move(wanted), promise, asked = currentRegister.get()] {
        getALlRegister().then(&context_, [this, wanted, promise,
                                          asked](const std::optional<std::vector<RegisterModel>>& list) {
          bool found = false;
          if (list && currentRegister.get() == asked) {
            for (const auto& reg : *list) {
              if (reg.id == wanted) {
                currentRegister.set(std::make_shared<const RegisterModel>(reg));
                found = true;
              }
            }
            // The register restored at start is gone from the back office: select one anew.
            // (Offline, the stored one stays in use; so does one whose shift is still open,
            // which the shift's summary names.)
            if (!found && storedRegister_ && currentRegister.get() == storedRegister_ && !(shiftOpen_ && shiftOpen_()))
              currentRegister.set(nullptr);
          }
          storedRegister_.reset();
          if (auto p = promise.lock()) p->finish();
        });
      });
  return future;
}

void RegisterService::saveRegister(const RegisterModel& reg) {
  currentRegister.set(std::make_shared<const RegisterModel>(reg));
}

void RegisterService::setRegister() {
  currentRegister.set(nullptr);
}

QFuture<bool> RegisterService::posUserSignIn(const std::string& password, const std::string& userName) {
  const RegisterPtr reg = currentRegister.get();
  if (!reg) return QtFuture::makeReadyFuture(false);
  // Verifying a hash is costly: the candidates are checked off the UI thread.
  return futures_
      .track(QtConcurrent::run([reg, password, userName]() -> StaffPtr {
        for (const auto& staff : reg->billingUsers) {
          if (staff.billingUserUserName == userName && staff.checkPassword(password)) {
            return std::make_shared<const StaffModel>(staff);
          }
        }
        return nullptr;
      }))
      .then(&context_, [this](const StaffPtr& staff) {
        if (!staff) return false;
        posUser.set(staff);
        return true;
      });
}

void RegisterService::removePosUser() {
  posUser.set(nullptr);
}

QFuture<std::optional<std::string>> RegisterService::passcodeSignIn(const std::string& passcode) {
  const StaffPtr staff = posUser.get();
  if (!staff) return QtFuture::makeReadyFuture(std::optional<std::string>(kPasscodeRefused));
  return futures_.track(QtConcurrent::run([staff, passcode] { return staff->checkPasscode(passcode); }))
      .then(&context_, [this, staff](bool matches) -> std::optional<std::string> {
        // A staff member signed out meanwhile is not unlocked for.
        if (!matches || posUser.get() != staff) return kPasscodeRefused;
        lastActivity.set(clock_.now());
        locked.set(false);
        return std::nullopt;
      });
}

void RegisterService::activityEvent() {
  lastActivity.set(clock_.now());
}

void RegisterService::checkLock() {
  using namespace std::chrono;
  const auto idle = duration_cast<microseconds>(clock_.now() - lastActivity.get()).count();
  if (idle / 60'000'000 >= kLockAfterMinutes) locked.set(true);
}

}  // namespace kelvora
