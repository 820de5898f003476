#pragma once

#include <QObject>
#include <QTimer>

#include <utility>

#include "net/api_manager.h"

namespace kelvora {

// Starts a service's start-up fetch once every ready step has run, so that the stored account and
// branch (loaded by services later in the order) are in its headers; a terminal without both skips
// it, since the back office would refuse it. Dropped with `context`.
template <class Fetch>
void fetchWhenSignedIn(QObject* context, ApiManager& api, Fetch fetch) {
  QTimer::singleShot(0, context, [&api, fetch = std::move(fetch)]() mutable {
    const ApiSession session = api.session();
    if (!session.clientUserId.empty() && !session.branchId.empty()) fetch();
  });
}

}  // namespace kelvora
