#pragma once

#include <QFuture>
#include <QObject>

#include <expected>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "core/clock.h"
#include "core/models/kot_model.h"
#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "core/owned_observable.h"
#include "core/read_error.h"
#include "services/action_result.h"
#include "services/fetch_result.h"
#include "services/future_guard.h"
#include "services/service.h"
#include "store/stored_value.h"

namespace kelvora {

// The terminal's orders, their only owner, and their exchange with the back office: the upload of
// paid orders and the download of the branch's uploaded orders.
//
// Open and finished orders are held differently. "ORDER_LIST" keeps every order, open and paid, in
// creation order, in its usual map form. `orderList`, the observable the screens watch, holds only
// the open (not paid) orders, in that same order: an order that becomes paid leaves it (a removal
// notification) and one that is reopened comes back at its place. Finished orders stay in the store
// and are read when asked for: by local_id (populate), a page at a time for the history lists
// (storedOrderCount/readStoredOrders over all orders, finishedOrderCount/readFinishedOrders over the
// paid ones), by shift (ordersPaidSince) and by the upload. `storedOrdersRevision` changes with
// every change to any stored order, so a history table knows when to read its rows again. A year
// of orders therefore costs a few numbers per order in memory, not the orders themselves.
//
// Orders change only through addOrder/updateOrder/removeOrder; the observables are read-only outside.
class OrderService final : public Service {
 public:
  // On how many printers a kitchen ticket was started, or why it was not printed at all ("no register
  // or staff member is signed in"). A printer that fails later is reported by the print queue.
  using KotPrintResult = std::expected<int, std::string>;
  // Prints a KOT with its order (as it was before firing, for a new KOT); started, not waited for.
  using KotPrinter = std::function<KotPrintResult(const KotModel& kot, const PosOrderModel& order)>;
  // Reports an app order (by its back-office id) as in process; yields true when the back office agreed.
  using AppOrderInProcessReporter = std::function<QFuture<bool>(const std::string& appOrderId)>;
  // Reports an app order (by its back-office id) out for delivery. The value says whether the back
  // office agreed (the KOT is completed either way); an error means the request itself failed.
  using AppOrderOutForDeliveryReporter =
      std::function<QFuture<std::expected<bool, ActionFailure>>(const std::string& appOrderId)>;

  static constexpr const char* kOrderKey = "ORDER_LIST";
  // local_id -> fingerprint of the order text the back office last accepted, one element per order.
  static constexpr const char* kUploadedKey = "ORDER_UPLOADED";

  explicit OrderService(ServiceEnv env);
  void onReady() override;
  // The stored orders are loaded on a worker thread after onReady(), so that the first page waits for
  // none of them; orderList fills when they are in, and any call that needs them before waits for them.
  void setReadInBackground(bool background) { readInBackground_ = background; }
  OwnedValue<OrderService, bool> readingStored;  // true while the stored orders load on the worker

  OwnedList<OrderService, PosOrderModel> orderList;         // the open orders, in creation order (see above)
  OwnedList<OrderService, PosOrderModel> dbOrderList;       // the branch's orders as last fetched; not stored
  OwnedValue<OrderService, uint64_t> storedOrdersRevision;  // changes with every stored order change

  // Appends the order and returns it (a paid order stamped with its paid time when it has none).
  PosOrderModel addOrder(PosOrderModel order);
  // Replaces, in place, every stored order with the same local_id; an order not stored is ignored.
  // The order that becomes paid here gets "paid_at" = now; one already paid keeps its paid time.
  // False when it was not stored (not found, or the store refused it): nothing of it may be acted on.
  bool updateOrder(const PosOrderModel& order);
  // Removes the first order with this local_id; nothing happens when there is none.
  void removeOrder(std::string_view localId);
  // The first order with this local_id, open or finished, or none (also when it cannot be read).
  std::optional<PosOrderModel> populate(std::string_view orderId) const;

  // Open (not paid) orders of one type, in list order.
  std::vector<PosOrderModel> allTakeoutOrder() const;
  std::vector<PosOrderModel> allDeliveryOrder() const;
  std::vector<PosOrderModel> allAppOrder() const;

  // Paging over the stored orders in creation order: all of them, or the finished (paid) ones.
  // A page is read from the store; an order that cannot be read fails the page, naming its key.
  std::size_t storedOrderCount() const;
  ReadResult<std::vector<PosOrderModel>> readStoredOrders(std::size_t first, std::size_t last) const;
  // The same, reading only the orders whose stored text `wanted` keeps; the others are none. A long
  // search passes over most texts without reading them.
  using TextFilter = std::function<bool(std::string_view text)>;
  ReadResult<std::vector<std::optional<PosOrderModel>>> readStoredOrdersWhere(std::size_t first, std::size_t last,
                                                                              const TextFilter& wanted) const;
  std::size_t finishedOrderCount() const;
  ReadResult<std::vector<PosOrderModel>> readFinishedOrders(std::size_t first, std::size_t last) const;
  // The paid orders whose paid time (paid_at, or createdAt when it has none) is at or after `since`.
  ReadResult<std::vector<PosOrderModel>> ordersPaidSince(TimePoint since) const;
  // KOTs recorded on all stored orders, open and finished (for KOT numbering).
  int64_t storedKotCount() const;
  // Why no stored order can be read or changed now (the file could not give the list, or its open orders,
  // when it loaded; tried again every few seconds), or none.
  std::optional<ReadError> unreadListError() const;
  // The one reading path of a stored order's text; an error names `where`.
  static ReadResult<PosOrderModel> readStoredOrder(std::string_view text, const std::string& where);

  // Sends the paid orders the back office has not accepted in their present form (POST
  // "add_many_order_pos"), in batches of at most `maxOrders` orders and about `maxBytes` of order
  // text. Each accepted batch is recorded under "ORDER_UPLOADED" at once, so an interrupted upload
  // resumes where it stopped. With nothing to send, one empty list is sent, so that the call still
  // proves the back office is reachable. A refused or failed batch fails the upload; what was
  // accepted before it stays accepted. A call while an upload runs joins it, and then sends what was
  // paid or changed after that upload chose its orders (the shift end relies on every paid order).
  QFuture<ActionResult> orderSyncOnline();
  void setUploadLimits(std::size_t maxOrders, std::size_t maxBytes);
  struct UploadProgress {
    bool running = false;
    std::size_t sent = 0;     // orders accepted by this upload so far
    std::size_t pending = 0;  // orders this upload found to send
    std::size_t requests = 0;
    bool operator==(const UploadProgress&) const = default;
  };
  OwnedValue<OrderService, UploadProgress> uploadProgress;

  // GET "get_all_order_pos" into dbOrderList. A failed or unreadable answer keeps the previous list.
  QFuture<FetchResult<std::vector<PosOrderModel>>> getAllDbOrder();

  // Hooks of the fire-all operation, filled by the printing and online-order parts at start-up.
  void setKotPrinter(KotPrinter printer) { kotPrinter_ = std::move(printer); }
  const KotPrinter& kotPrinter() const { return kotPrinter_; }
  void setAppOrderInProcessReporter(AppOrderInProcessReporter reporter) { inProcessReporter_ = std::move(reporter); }
  const AppOrderInProcessReporter& appOrderInProcessReporter() const { return inProcessReporter_; }
  void setAppOrderOutForDeliveryReporter(AppOrderOutForDeliveryReporter reporter) {
    outForDeliveryReporter_ = std::move(reporter);
  }
  const AppOrderOutForDeliveryReporter& appOrderOutForDeliveryReporter() const { return outForDeliveryReporter_; }

  const Clock& clock() const { return clock_; }
  // The back office's base URL, for pages that show its media.
  const std::string& apiBaseUrl() const;
  // Continuations of this service's asynchronous work run on the UI thread and end with the service.
  QObject* context() { return &context_; }
  // Futures whose continuations run against context(): followed through here, they end before it.
  FutureGuard& futures() { return futures_; }

 private:
  // What memory keeps of each stored order, in stored order; also the element's summary in the store.
  // Fixed-size, with the local_id in ids_, so that a year of orders loads without an allocation each.
  struct Slot {
    uint64_t idHash = 0;  // of local_id
    std::size_t idAt = 0;
    std::size_t idSize = 0;
    int64_t paidTimeMs = 0;
    int64_t kots = 0;
    uint64_t fingerprint = 0;  // of the stored text
    bool paid = false;
    bool readable = true;  // false: an order that could not be read, left untouched in the store
    static std::string summary(const Slot& slot, std::string_view localId);
    // The slot and (within `text`) its local_id; the slot's place in ids_ is not set.
    static std::optional<std::pair<Slot, std::string_view>> fromSummary(std::string_view text);
    static Slot of(const PosOrderModel& order, std::string_view text);
  };
  struct Upload;
  struct Loaded;

  void _handleStorage();
  // The paid orders the back office has not accepted in their present form, each once.
  std::vector<std::string> unsentPaidOrders() const;
  // Loaded from any source of summaries and texts (the store here, or rows read on a worker).
  static Loaded load(
      std::size_t count, const std::function<std::string_view(std::size_t)>& summaryOf,
      const std::function<std::expected<std::vector<std::string>, std::string>(std::span<const std::size_t>)>& textsOf);
  static bool readWhole(std::string_view summary);
  void install(Loaded loaded);
  void readStoredInBackground();
  // A load still running on the worker is waited for and taken in; every use of the orders passes here.
  void settle() const;
  void finishBackgroundLoad();
  std::vector<PosOrderModel> openOrdersOf(OrderType type) const;
  PosOrderModel withPaidTime(PosOrderModel order) const;
  ReadResult<std::vector<PosOrderModel>> readAt(std::span<const std::size_t> indices) const;
  // The same, with the orders whose text `wanted` passes over (when given) left unread as none.
  ReadResult<std::vector<std::optional<PosOrderModel>>> readAtWhere(std::span<const std::size_t> indices,
                                                                    const TextFilter* wanted) const;
  // Store writes of one order at element `index`; false when the order holds a number JSON cannot carry.
  bool storeInsert(std::size_t index, const PosOrderModel& order);
  bool storeReplace(std::size_t index, const PosOrderModel& order);
  bool storeRemove(std::size_t index);
  void rebuildIndex();
  std::string_view localIdOf(const Slot& slot) const { return {ids_.data() + slot.idAt, slot.idSize}; }
  // Gives `slot` its local_id, keeping the place of `before` (the slot it replaces) when it holds the same one.
  void placeLocalId(Slot& slot, std::string_view localId, const Slot* before = nullptr);
  void tidyIds();
  // The stored indices of the orders with this local_id, ascending (empty when none).
  std::vector<std::size_t> storedIndicesOf(std::string_view localId) const;
  std::size_t openPosition(std::size_t storedIndex) const;  // where it sits or would sit in orderList
  void changed();
  bool ensureStoredList();
  // A list whose places or open orders the file could not give when it loaded is read again once it
  // can, before any change is stored; until then nothing is stored and every read of the stored orders fails.
  bool recoverUnreadList();
  void retryUnreadList();
  void runUpload(std::shared_ptr<Upload> upload);
  bool loadUploaded(std::string& error);

  const Clock& clock_;
  ApiManager& api_;
  RecordStore& store_;
  std::vector<Slot> slots_;          // parallel to "ORDER_LIST"
  std::string ids_;                  // the slots' local_ids, one after another
  std::size_t idGarbage_ = 0;        // bytes of ids_ no slot uses any more
  std::vector<std::size_t> openAt_;  // stored index of each orderList entry
  // (hash of local_id, stored index), sorted: one compact entry per order instead of a map node, a key
  // copy and a list each; orders whose hashes meet are told apart by their slots' own local_id.
  std::vector<std::pair<uint64_t, std::size_t>> byLocalId_;
  bool broken_ = false;  // the stored list was unreadable: the first change writes the list anew
  // The file could not give the list's places (it loaded empty here) or the open orders' texts.
  bool listUnread_ = false;
  bool retryPending_ = false;
  int textRetries_ = 0;  // loads in a row that could not read the open orders' texts
  bool readInBackground_ = false;
  std::optional<QFuture<std::shared_ptr<Loaded>>> loading_;  // the worker's load, until taken in
  std::size_t uploadMaxOrders_ = 200;
  std::size_t uploadMaxBytes_ = 4 * 1024 * 1024;
  bool uploadedLoaded_ = false;
  struct Accepted {
    uint64_t fingerprint = 0;
    std::size_t element = 0;  // in "ORDER_UPLOADED"
  };
  std::unordered_map<std::string, Accepted> uploaded_;
  KotPrinter kotPrinter_;
  AppOrderInProcessReporter inProcessReporter_;
  AppOrderOutForDeliveryReporter outForDeliveryReporter_;
  QObject context_;
  SharedRun<ActionResult> running_;  // the upload under way
  FutureGuard futures_;              // after the context: its futures end before it
};

}  // namespace kelvora
