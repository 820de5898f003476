/*
 * Fetches the account's staff, builds the records on a worker thread and publishes them to
 * staffList only when every element was read.
 */
#include "services/staff_service.h"

#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <cctype>

#include "net/api_manager.h"

namespace kelvora {

namespace {

using StaffList = std::optional<std::vector<StaffModel>>;

std::string lowerCase(std::string text) {
  // Casting to unsigned char keeps tolower defined for bytes above 127.
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return std::tolower(c); });
  return text;
}

// All or nothing: one non-object or unreadable element returns none, so staffList keeps its
// earlier contents.
StaffList buildStaff(const json::array& list) {
  std::vector<StaffModel> out;
  for (const auto& element : list) {
    if (!element.is_object()) return std::nullopt;
    auto staff = StaffModel::fromReceivedMap(element.get_object());
    if (!staff) return std::nullopt;
    out.push_back(std::move(*staff));
  }
  return out;
}

}  // namespace

StaffService::StaffService(ServiceEnv env) : api_(env.api) {}

QFuture<StaffList> StaffService::getAllStaff() {
  // The endpoint is "get_all_billing_user".
  return futures_.track(api_.request("get_all_" + lowerCase("BILLING_USER"), RequestType::get))
      .then(&context_,
            [this](const ApiResult& result) -> QFuture<StaffList> {
              if (!result) return QtFuture::makeReadyFuture(StaffList());
              auto data = result->data();
              if (!data || !data->is_array()) return QtFuture::makeReadyFuture(StaffList());
              // The array is moved into the worker, and its future is tracked like the request's.
              return futures_.track(
                  QtConcurrent::run([list = std::move(data->get_array())] { return buildStaff(list); }));
            })
      .unwrap()
      .then(&context_, [this](const StaffList& list) {
        // A none result leaves staffList untouched; the caller still receives it.
        if (list) staffList.assign(*list);
        return list;
      });
}

}  // namespace kelvora
