/*
 * Reads, searches, exports, uploads and prints order history for either the terminal's stored
 * orders or the back office list. sourceFor picks how orders are counted and read. The constructor
 * subscribes to the matching change signal, and sourceChanged either reloads the page or runs the
 * search again. Searches and exports go through walk(), which reads the source one chunk per
 * event-loop turn. Each walk gets an id stored in a slot, so starting another walk in the same
 * slot abandons the old one. Every outcome is reported through setStatus() and the busyChanged or
 * finished signals.
 */
#include "ui/screens/backoffice/order_history_state.h"

#include <QDateTime>
#include <QDir>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>

#include <memory>

#include "core/csv.h"
#include "core/date_time.h"
#include "core/text_case.h"
#include "printing/print_queue.h"
#include "services/order_service.h"
#include "services/printer_service.h"
#include "services/register_service.h"
#include "services/service_registry.h"
#include "services/tax_service.h"

namespace kelvora {

namespace {

OrderHistorySource sourceFor(ServiceRegistry& services, OrderHistoryState::Kind kind) {
  auto& orders = services.get<OrderService>();
  auto& taxes = services.get<TaxService>();
  OrderHistorySource source;
  // The tax list is read again each time the lambda runs, so rows always use the current service
  // taxes.
  source.serviceTaxes = [&taxes] { return taxes.serviceTaxList.items(); };
  if (kind == OrderHistoryState::Kind::Terminal) {
    source.count = [&orders] { return orders.storedOrderCount(); };
    source.read = [&orders](std::size_t first, std::size_t last) { return orders.readStoredOrders(first, last); };
    // Only the terminal source gets readWhere. Back office searches read whole orders and test
    // each one.
    source.readWhere = [&orders](std::size_t first, std::size_t last, const OrderHistorySource::TextFilter& wanted) {
      return orders.readStoredOrdersWhere(first, last, wanted);
    };
    source.billNumber = BillNumberOf::CountId;
    source.withIsComplete = true;
  } else {
    const auto& list = orders.dbOrderList;
    source.count = [&list] { return list.size(); };
    source.read = [&list](std::size_t first, std::size_t last) -> ReadResult<std::vector<PosOrderModel>> {
      // last is clamped to the list size. A first past the end gives an empty result, and this
      // read never returns an error.
      last = std::min(last, list.size());
      std::vector<PosOrderModel> out;
      for (std::size_t i = first; i < last; ++i) out.push_back(list[i]);
      return out;
    };
    source.billNumber = BillNumberOf::LocalId;
  }
  return source;
}

}  // namespace

OrderHistoryState::OrderHistoryState(ServiceRegistry& services, Kind kind, QObject* parent)
    : QObject(parent), services_(services), kind_(kind) {
  model_ = new OrderHistoryModel(sourceFor(services, kind), this);
  auto& orders = services.get<OrderService>();
  if (kind == Kind::Terminal) {
    // Any new revision of the stored orders reloads the page or runs the search again.
    subscriptions_.push_back(orders.storedOrdersRevision.subscribe([this](const uint64_t&) { sourceChanged(); }));
    subscriptions_.push_back(orders.uploadProgress.subscribe([this](const OrderService::UploadProgress& p) {
      // Progress is shown only while this state's own upload runs, not for uploads started
      // elsewhere.
      if (uploading_ && p.running) {
        setStatus(QStringLiteral("Uploading paid orders… %1 of %2 sent").arg(p.sent).arg(p.pending));
      }
    }));
  } else {
    subscriptions_.push_back(orders.dbOrderList.subscribe([this](const ListChange&) { sourceChanged(); }));
  }
  connect(&fetch_, &ListFetch::phaseChanged, this, [this](ListFetch::Phase phase) {
    if (phase == ListFetch::Phase::Loading) setStatus(QStringLiteral("Loading orders from the back office…"));
    // A successful load clears the loading message. Every phase also emits busyChanged.
    if (phase == ListFetch::Phase::Loaded) setStatus({});
    if (phase == ListFetch::Phase::Failed) {
      setStatus(QStringLiteral("The orders could not be loaded from the back office: it cannot be reached or did "
                               "not answer readably. The list shows what was loaded before."),
                true);
    }
    Q_EMIT busyChanged();
  });
}

QString OrderHistoryState::title() const {
  return kind_ == Kind::Terminal ? QStringLiteral("All Ongoing Order") : QStringLiteral("All Order");
}

QString OrderHistoryState::staffName() const {
  const auto& staff = services_.get<RegisterService>().posUser.get();
  // With no signed-in staff the name is empty.
  return staff ? QString::fromStdString(capitalizeWords(staff->billingUserName)) : QString();
}

void OrderHistoryState::refresh() {
  auto& orders = services_.get<OrderService>();
  // The fetch is told only whether it succeeded. The fetched orders reach the table through the
  // dbOrderList subscription.
  fetch_.start([this, &orders] {
    return orders.getAllDbOrder().then([](const FetchResult<std::vector<PosOrderModel>>& r) { return r.has_value(); });
  });
}

void OrderHistoryState::sourceChanged() {
  if (!search_.trimmed().isEmpty()) {
    // Passing true keeps the current page when the search is run again.
    runSearch(true);
  } else {
    model_->reload();
  }
}

void OrderHistoryState::setSearch(const QString& text) {
  // Text differing only in surrounding spaces is stored without running the search again.
  if (text.trimmed() == search_.trimmed()) {
    search_ = text;
    return;
  }
  search_ = text;
  if (search_.trimmed().isEmpty()) {
    // Resets the slot to 0, the value a finished walk leaves. An unfinished search walk then sees
    // a different id at its next step and stops.
    searchWalk_ = 0;
    model_->setMatches(std::nullopt);
    Q_EMIT busyChanged();
    Q_EMIT searchFinished();
    return;
  }
  runSearch();
}

void OrderHistoryState::runSearch(bool again) {
  // The flag stays set until a search finishes. If a new search is replaced by a re-run before it
  // completes, the result still opens on the first page.
  if (!again) searchFromFirstPage_ = true;
  const std::string needle = search_.toStdString();
  const auto billNumber = model_->source().billNumber;
  // Shared between the per-order and the done callbacks, and kept alive by them across the timer
  // steps.
  auto found = std::make_shared<std::vector<std::size_t>>();
  walk(
      std::nullopt,
      [found, needle, billNumber](std::size_t position, const PosOrderModel& order) {
        if (orderMatchesSearch(order, billNumber, needle)) found->push_back(position);
      },
      [this, found](std::size_t unreadable, const QString& firstError) {
        model_->setMatches(std::move(*found), !searchFromFirstPage_);
        searchFromFirstPage_ = false;
        // A source that cannot be read at all is reported before any count of unreadable orders.
        if (auto problem = sourceProblem()) {
          setStatus(QStringLiteral("The orders could not be searched: %1").arg(*problem), true);
        } else if (unreadable > 0) {
          setStatus(
              QStringLiteral("%1 orders could not be read and were not searched: %2").arg(unreadable).arg(firstError),
              true);
        }
        Q_EMIT busyChanged();
        Q_EMIT searchFinished();
      },
      &searchWalk_, [needle](std::string_view text) { return storedTextMayMatchSearch(text, needle); });
  // Emitted right after the walk is queued, before its first chunk is read.
  Q_EMIT busyChanged();
}

int OrderHistoryState::walk(std::optional<std::vector<std::size_t>> positions, Each each, Done done, int* current,
                            OrderHistorySource::TextFilter wanted) {
  // Storing the new id in *current makes any earlier walk in that slot stop at its next step.
  const int id = nextWalk_++;
  *current = id;
  struct Walk {
    std::optional<std::vector<std::size_t>> positions;
    std::size_t next = 0;
    std::size_t unreadable = 0;
    QString firstError;
  };
  auto state = std::make_shared<Walk>();
  state->positions = std::move(positions);
  // The step holds only a weak pointer to itself, so it is not kept alive through a cycle.
  auto step = std::make_shared<std::function<void()>>();
  QPointer<OrderHistoryState> self(this);
  *step = [self, id, current, state, each = std::move(each), done = std::move(done), wanted = std::move(wanted),
           weak = std::weak_ptr<std::function<void()>>(step)]() mutable {
    // Stops if the state was destroyed or a newer walk took the slot.
    if (!self || *current != id) return;  // replaced or stopped
    const auto& source = self->model_->source();
    // The total is re-read on each step, so orders added or removed during the walk change where
    // it ends.
    const std::size_t total = state->positions ? state->positions->size() : source.count();
    const std::size_t end = std::min(total, state->next + kChunk);
    // The orders first..last, with those the filter passes over as none.
    auto read = [&](std::size_t first, std::size_t last) -> ReadResult<std::vector<std::optional<PosOrderModel>>> {
      // readWhere is used only when a filter is given and the source provides it; otherwise every
      // order is read and wrapped as present.
      if (wanted && source.readWhere) return source.readWhere(first, last, wanted);
      KELVORA_TRY(orders, source.read(first, last));
      return std::vector<std::optional<PosOrderModel>>(std::make_move_iterator(orders.begin()),
                                                       std::make_move_iterator(orders.end()));
    };
    auto readOne = [&](std::size_t position) {
      auto one = read(position, position + 1);
      if (one && one->size() == 1) {
        // An order the filter skipped comes back as none and is not counted as unreadable.
        if (one->front()) each(position, *one->front());
      } else {
        ++state->unreadable;
        if (state->firstError.isEmpty() && !one) state->firstError = QString::fromStdString(one.error().message());
      }
    };
    if (!state->positions && state->next < end) {
      auto chunk = read(state->next, end);
      // A failed or short chunk read falls back to single reads, so only the bad orders are
      // counted.
      if (chunk && chunk->size() == end - state->next) {
        for (std::size_t i = 0; i < chunk->size(); ++i) {
          if ((*chunk)[i]) each(state->next + i, *(*chunk)[i]);
        }
      } else {
        for (std::size_t p = state->next; p < end; ++p) readOne(p);
      }
    } else {
      // Matched positions may be scattered, so they are read one at a time.
      for (std::size_t i = state->next; i < end; ++i) readOne((*state->positions)[i]);
    }
    state->next = end;
    if (end < total) {
      // Only the queued call holds the step: a walk given up is freed with it.
      QTimer::singleShot(0, self, [next = weak.lock()] { (*next)(); });
      return;
    }
    *current = 0;
    done(state->unreadable, state->firstError);
  };
  // Even the first chunk is read on a later event-loop turn, so walk() returns the id before any
  // order is read.
  QTimer::singleShot(0, this, [step] { (*step)(); });
  return id;
}

bool OrderHistoryState::upload() {
  // Only the terminal list uploads, and only one upload runs at a time.
  if (kind_ != Kind::Terminal || uploading_) return false;
  uploading_ = true;
  setStatus(QStringLiteral("Uploading paid orders…"));
  Q_EMIT busyChanged();
  QPointer<OrderHistoryState> self(this);
  futures_.track(services_.get<OrderService>().orderSyncOnline()).then(this, [self](const ActionResult& result) {
    // The result may arrive after the state is gone.
    if (!self) return;
    self->uploading_ = false;
    if (result) {
      self->setStatus(QStringLiteral("Paid orders uploaded."));
    } else {
      self->setStatus(QString::fromStdString(result.error().message), true);
    }
    Q_EMIT self->busyChanged();
    // Reports whether the upload succeeded, after busyChanged has re-enabled the settings icon.
    Q_EMIT self->uploadFinished(result.has_value());
  });
  return true;
}

QString OrderHistoryState::exportFolder() const {
  // A folder set on the state wins; otherwise the user's Documents folder is used.
  if (!exportFolder_.isEmpty()) return exportFolder_;
  return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

std::optional<QString> OrderHistoryState::sourceProblem() const {
  // Reading an empty range probes whether the source can be read at all. The back office source
  // always succeeds.
  auto none = model_->source().read(0, 0);
  if (none) return std::nullopt;
  return QString::fromStdString(none.error().message());
}

bool OrderHistoryState::exportCsv() {
  if (exporting()) return false;
  if (auto problem = sourceProblem()) {
    setStatus(QStringLiteral("Nothing was exported: %1").arg(*problem), true);
    Q_EMIT exportFinished(false);
    return false;
  }
  const QString folder = exportFolder();
  // The file name joins the list kind with a yyyyMMdd-HHmmss timestamp, so each export gets its
  // own file.
  const QString name = (kind_ == Kind::Terminal ? QStringLiteral("ongoing-orders-") : QStringLiteral("all-orders-")) +
                       QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss")) +
                       QStringLiteral(".csv");
  const QString path = QDir(folder).filePath(name);
  // QSaveFile writes to a temporary file until commit(), so a failed export leaves no partial CSV
  // at path. The shared pointer keeps the file open across walk steps.
  auto file = std::make_shared<QSaveFile>(path);
  if (!QDir().mkpath(folder) || !file->open(QIODevice::WriteOnly)) {
    setStatus(QStringLiteral("The export could not be written to %1: %2").arg(path, file->errorString()), true);
    Q_EMIT exportFinished(false);
    return false;
  }
  const bool withIsComplete = model_->source().withIsComplete;
  const auto billNumber = model_->source().billNumber;
  const auto taxes = model_->source().serviceTaxes ? model_->source().serviceTaxes() : std::vector<ServiceTaxModel>{};
  // The header row is written before the walk, so an export with no orders still yields a
  // header-only file.
  file->write(QByteArray::fromStdString(csvRow(orderHistoryHeaders(withIsComplete))));
  auto written = std::make_shared<std::size_t>(0);
  setStatus(QStringLiteral("Exporting…"));
  // With an active search only the matched orders are exported; otherwise every order is.
  walk(
      model_->matches(),
      [file, written, withIsComplete, billNumber, taxes](std::size_t, const PosOrderModel& order) {
        file->write(QByteArray::fromStdString(
            csvRow(orderHistoryCells(OrderHistoryRow::of(order, taxes, billNumber), withIsComplete))));
        ++*written;
      },
      [this, file, written, path](std::size_t unreadable, const QString& firstError) {
        // Only commit() publishes the file; if it fails, lastExport_ keeps its previous value.
        if (!file->commit()) {
          setStatus(QStringLiteral("The export could not be written to %1: %2").arg(path, file->errorString()), true);
          Q_EMIT busyChanged();
          Q_EMIT exportFinished(false);
          return;
        }
        lastExport_ = path;
        QString text = QStringLiteral("Exported %1 orders to %2").arg(*written).arg(QDir::toNativeSeparators(path));
        if (unreadable > 0) {
          text += QStringLiteral(" (%1 could not be read and are missing: %2)").arg(unreadable).arg(firstError);
        }
        // The status is marked as an error when some orders are missing from the file.
        setStatus(text, unreadable > 0);
        Q_EMIT busyChanged();
        Q_EMIT exportFinished(true);
      },
      &exportWalk_);
  Q_EMIT busyChanged();
  return true;
}

bool OrderHistoryState::printShown() {
  const auto& printers = services_.get<PrinterService>().printers;
  if (printers.empty()) {
    setStatus(QStringLiteral("No billing printer is set up: add one under Printer Settings to print the list."), true);
    return false;
  }
  // Only the rows of the shown page are printed, not every matched order.
  if (model_->shownRows().empty()) {
    setStatus(QStringLiteral("There are no orders to print."), true);
    return false;
  }
  const auto now = services_.get<OrderService>().clock().now();
  const auto doc = orderListDocument(title().toStdString(), toLongDateTime(now), model_->shownRows());
  // The same list document is sent to every configured printer.
  services_.get<PrintQueue>().print(doc, printers.items(), title());
  setStatus(QStringLiteral("The list of the shown orders is on its way to the billing printers."));
  return true;
}

// Every status change, error or not, goes out through statusChanged.
void OrderHistoryState::setStatus(QString text, bool error) {
  status_ = {std::move(text), error};
  Q_EMIT statusChanged();
}

}  // namespace kelvora
