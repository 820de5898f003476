#include "services/order_service.h"

#include <QLoggingCategory>
#include <QPromise>
#include <QTimer>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <unordered_set>

#include "core/models/model_reading.h"
#include "core/models/record_list_text.h"
#include "core/prefault.h"
#include "net/api_manager.h"

namespace kelvora {

namespace {
Q_LOGGING_CATEGORY(lcSync, "kelvora.sync")
}  // namespace

namespace {

constexpr std::string_view kSummaryTag = "o1";

int64_t toMs(TimePoint t) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(t.time_since_epoch()).count();
}

// FNV-1a: a change of the text changes its fingerprint, which is all the upload needs to know.
uint64_t fingerprintOf(std::string_view text) {
  uint64_t h = 14695981039346656037ull;
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

uint64_t localIdHash(std::string_view localId) {
  return std::hash<std::string_view>{}(localId);
}

std::string hex(uint64_t v) {
  char buf[17];
  std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(v));
  return buf;
}

std::optional<uint64_t> parseHex(std::string_view text) {
  uint64_t v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

template <class Int>
std::optional<Int> parseInt(std::string_view text) {
  Int v = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return v;
}

ReadResult<PosOrderModel> readOrderText(std::string_view text, const std::string& where) {
  return RecordCodec<PosOrderModel>::readText(text, where);
}

std::string at(std::size_t index) {
  return std::string(OrderService::kOrderKey) + "[" + std::to_string(index) + "]";
}

}  // namespace

std::string OrderService::Slot::summary(const Slot& slot, std::string_view localId) {
  std::string out(kSummaryTag);
  out += slot.paid ? "|1|" : "|0|";
  out += std::to_string(slot.paidTimeMs);
  out += '|';
  out += std::to_string(slot.kots);
  out += '|';
  out += hex(slot.fingerprint);
  out += '|';
  out += localId;
  return out;
}

std::optional<std::pair<OrderService::Slot, std::string_view>> OrderService::Slot::fromSummary(std::string_view text) {
  std::string_view parts[6];
  for (int i = 0; i < 5; ++i) {
    const auto bar = text.find('|');
    if (bar == std::string_view::npos) return std::nullopt;
    parts[i] = text.substr(0, bar);
    text.remove_prefix(bar + 1);
  }
  parts[5] = text;
  if (parts[0] != kSummaryTag || (parts[1] != "0" && parts[1] != "1")) return std::nullopt;
  auto paidTime = parseInt<int64_t>(parts[2]);
  auto kots = parseInt<int64_t>(parts[3]);
  auto fingerprint = parseHex(parts[4]);
  if (!paidTime || !kots || !fingerprint) return std::nullopt;
  Slot slot;
  slot.idHash = localIdHash(parts[5]);
  slot.paid = parts[1] == "1";
  slot.paidTimeMs = *paidTime;
  slot.kots = *kots;
  slot.fingerprint = *fingerprint;
  return std::pair(slot, parts[5]);
}

OrderService::Slot OrderService::Slot::of(const PosOrderModel& order, std::string_view text) {
  Slot slot;
  slot.idHash = localIdHash(order.localId);
  slot.paid = order.isPaid;
  slot.paidTimeMs = toMs(order.paidTime());
  slot.kots = static_cast<int64_t>(order.kotList.size());
  slot.fingerprint = fingerprintOf(text);
  return slot;
}

ReadResult<PosOrderModel> OrderService::readStoredOrder(std::string_view text, const std::string& where) {
  return readOrderText(text, where);
}

OrderService::OrderService(ServiceEnv env) : clock_(env.clock), api_(env.api), store_(env.store) {}

void OrderService::onReady() {
  if (readInBackground_ && store_.detachedList(kOrderKey)) {
    readStoredInBackground();
    return;
  }
  _handleStorage();
}

// What loading the stored orders gives, made on the UI thread or a worker alike and taken in by install().
struct OrderService::Loaded {
  std::vector<Slot> slots;
  std::string ids;
  std::size_t idGarbage = 0;
  std::vector<PosOrderModel> open;
  std::vector<std::size_t> openAt;
  std::optional<std::string> unreadableTexts;  // the orders to read whole could not be read at all
  struct Aside {
    std::size_t index;
    std::string reason;
    std::string text;
  };
  std::vector<Aside> unreadable;  // orders that do not read, kept aside and left in the store
  struct Resummarise {
    std::size_t index;
    std::string text;
    std::string summary;
  };
  std::vector<Resummarise> resummarise;          // stored by an earlier version: summaries to write
  std::optional<RecordStore::ListRows> rows;     // read on the worker: the store's places of the list
  std::optional<std::string> backgroundFailure;  // the worker could not read the list
};

bool OrderService::readWhole(std::string_view summary) {
  auto read = Slot::fromSummary(summary);
  return !read || !read->first.paid;
}

// Finished orders load from their summaries only, open ones (and any stored without a summary, by an
// earlier version) are read whole. An order that cannot be read is kept aside and left in the store
// untouched; the others load.
OrderService::Loaded OrderService::load(
    std::size_t n, const std::function<std::string_view(std::size_t)>& summaryOf,
    const std::function<std::expected<std::vector<std::string>, std::string>(std::span<const std::size_t>)>& textsOf) {
  Loaded out;
  out.slots.reserve(n);
  prefault(out.slots.data(), n * sizeof(Slot));
  out.slots.assign(n, Slot{});
  const auto place = [&out](Slot& slot, std::string_view localId, const Slot* before) {
    if (before != nullptr && std::string_view(out.ids).substr(before->idAt, before->idSize) == localId) {
      slot.idAt = before->idAt;
      slot.idSize = before->idSize;
      return;
    }
    if (before != nullptr) out.idGarbage += before->idSize;
    slot.idAt = out.ids.size();
    slot.idSize = localId.size();
    out.ids.append(localId);
  };
  std::vector<std::size_t> toRead;
  std::vector<bool> summarised(n, false);
  for (std::size_t i = 0; i < n; ++i) {
    if (auto read = Slot::fromSummary(summaryOf(i))) {
      if (out.ids.empty()) {
        out.ids.reserve(n * (read->second.size() + 1));
        prefault(out.ids.data(), out.ids.capacity());
      }
      out.slots[i] = read->first;
      place(out.slots[i], read->second, nullptr);
      summarised[i] = true;
      if (out.slots[i].paid) continue;
    }
    toRead.push_back(i);
  }
  if (toRead.empty()) return out;
  BulkReadScope scope;
  auto texts = textsOf(toRead);
  if (!texts) {
    out.unreadableTexts = texts.error();
    for (std::size_t i : toRead) out.slots[i].readable = false;
    return out;
  }
  for (std::size_t k = 0; k < toRead.size(); ++k) {
    const std::size_t i = toRead[k];
    std::string& text = (*texts)[k];
    auto order = readOrderText(text, at(i));
    if (!order) {
      out.unreadable.push_back({i, order.error().message(), std::move(text)});
      out.slots[i].readable = false;
      continue;
    }
    Slot slot = Slot::of(*order, text);
    place(slot, order->localId, summarised[i] ? &out.slots[i] : nullptr);
    // Stored by an earlier version: its summary is written once, with the same text.
    std::string summary = Slot::summary(slot, order->localId);
    if (!summarised[i] || summary != summaryOf(i)) out.resummarise.push_back({i, std::move(text), std::move(summary)});
    out.slots[i] = slot;
    if (!order->isPaid) {
      out.open.push_back(std::move(*order));
      out.openAt.push_back(i);
    }
  }
  return out;
}

void OrderService::install(Loaded loaded) {
  slots_ = std::move(loaded.slots);
  ids_ = std::move(loaded.ids);
  idGarbage_ = loaded.idGarbage;
  openAt_ = std::move(loaded.openAt);
  // Whether or not a copy could be made: orders are written here one at a time, so the unreadable ones stay.
  if (loaded.unreadableTexts) (void)store_.keepAside(kOrderKey, *loaded.unreadableTexts);
  for (auto& aside : loaded.unreadable) {
    qCWarning(lcSync) << "a stored order cannot be read and is left as it is:" << aside.reason.c_str();
    store_.keepAside(at(aside.index), aside.reason, std::move(aside.text));
  }
  for (auto& r : loaded.resummarise) store_.replaceElement(kOrderKey, r.index, std::move(r.text), std::move(r.summary));
  rebuildIndex();
  // Open orders that cannot be read now would be missing from their tables (a new party would take one):
  // the list counts as unread while that may pass (a busy file). A failure that stays (a damaged file) must
  // not stop all order work: after a few tries the terminal goes on without them (they are reported).
  constexpr int kTextTries = 4;
  if (!loaded.unreadableTexts) {
    textRetries_ = 0;
  } else if (++textRetries_ < kTextTries) {
    listUnread_ = true;
  }
  if (listUnread_) retryUnreadList();
  orderList.assign(std::move(loaded.open));
}

void OrderService::_handleStorage() {
  if (!store_.contains(kOrderKey)) store_.writeList(kOrderKey, {});
  if (!store_.holdsList(kOrderKey)) {
    // A list stored as one text (a restored backup) is taken into per-element form.
    const auto text = store_.read(kOrderKey).value_or("");
    std::vector<std::string> texts;
    auto listed = forEachListElement(text, kOrderKey, [&](const json::value&, std::string_view element, std::size_t) {
      texts.emplace_back(element);
      return std::optional<ReadError>();
    });
    if (!listed) {
      store_.keepAside(kOrderKey, listed.error().message());
      broken_ = true;
    } else {
      store_.writeList(kOrderKey, std::move(texts));
    }
  }
  const std::string key(kOrderKey);
  // A list the file cannot give now (busy past the wait, an I/O error) loads empty here, and nothing may be
  // stored at places this service does not know: it waits for the list and reads it again. Asked before
  // the count, which is 0 for such a list and would pass for an empty one if the next attempt worked.
  listUnread_ = !broken_ && store_.holdsList(key) && !store_.elementsAt(key, {});
  install(load(
      listUnread_ ? 0 : store_.elementCount(key), [&](std::size_t i) { return store_.elementSummary(key, i); },
      [&](std::span<const std::size_t> indices) { return store_.elementsAt(key, indices); }));
}

bool OrderService::recoverUnreadList() {
  if (!listUnread_) return true;
  if (!store_.elementsAt(kOrderKey, {})) {
    retryUnreadList();
    return false;
  }
  _handleStorage();  // tries again later itself while the open orders still cannot be read
  changed();
  return !listUnread_;
}

void OrderService::retryUnreadList() {
  if (retryPending_) return;
  retryPending_ = true;
  QTimer::singleShot(std::chrono::seconds(5), &context_, [this] {
    retryPending_ = false;
    recoverUnreadList();
  });
}

std::optional<ReadError> OrderService::unreadListError() const {
  settle();
  if (!listUnread_) return std::nullopt;
  return ReadError{kOrderKey, "the stored orders cannot be read from the file now; try again in a moment"};
}

void OrderService::readStoredInBackground() {
  readingStored.set(true);
  auto worker = QtConcurrent::run([read = *store_.detachedList(kOrderKey)] {
    auto loaded = std::make_shared<Loaded>();
    auto rows = read.run([](std::size_t, std::string_view summary) { return readWhole(summary); });
    if (!rows) {
      loaded->backgroundFailure = rows.error();
      return loaded;
    }
    const auto& texts = rows->texts();
    *loaded = load(
        rows->size(), [&](std::size_t i) { return rows->summary(i); },
        [&](std::span<const std::size_t> indices) -> std::expected<std::vector<std::string>, std::string> {
          // The worker read the texts of exactly these, in this order.
          std::vector<std::string> out;
          out.reserve(indices.size());
          for (std::size_t k = 0; k < indices.size(); ++k) {
            if (k >= texts.size() || texts[k].first != indices[k])
              return std::unexpected("the list changed while read");
            out.push_back(texts[k].second);
          }
          return out;
        });
    loaded->rows = std::move(*rows);
    return loaded;
  });
  loading_ = worker;
  futures_.track(worker).then(&context_, [this](const std::shared_ptr<Loaded>&) {
    // Always through the event loop: the list never changes under the caller of onReady().
    QMetaObject::invokeMethod(
        &context_, [this] { finishBackgroundLoad(); }, Qt::QueuedConnection);
  });
}

void OrderService::settle() const {
  if (loading_) const_cast<OrderService*>(this)->finishBackgroundLoad();
  // The whole store was erased: the stored places known here point at nothing. The paid orders went
  // with it; the open ones, held here, are stored again before anything is looked up by place.
  if (!broken_ && !store_.contains(std::string(kOrderKey))) const_cast<OrderService*>(this)->ensureStoredList();
}

void OrderService::finishBackgroundLoad() {
  if (!loading_) return;
  QFuture<std::shared_ptr<Loaded>> worker = std::move(*loading_);
  loading_.reset();
  worker.waitForFinished();
  std::shared_ptr<Loaded> loaded = worker.resultCount() > 0 ? worker.result() : nullptr;
  // The store read the list itself meanwhile, or the worker could not: loaded here instead, as usual.
  if (loaded && !loaded->backgroundFailure && store_.adoptList(kOrderKey, std::move(*loaded->rows))) {
    install(std::move(*loaded));
  } else {
    if (loaded && loaded->backgroundFailure)
      qCWarning(lcSync) << "the stored orders are read again on the UI thread:" << loaded->backgroundFailure->c_str();
    _handleStorage();
  }
  readingStored.set(false);
}

void OrderService::rebuildIndex() {
  byLocalId_.clear();
  byLocalId_.reserve(slots_.size());
  prefault(byLocalId_.data(), slots_.size() * sizeof(byLocalId_[0]));
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].readable) byLocalId_.emplace_back(slots_[i].idHash, i);
  }
  std::sort(byLocalId_.begin(), byLocalId_.end());
}

void OrderService::placeLocalId(Slot& slot, std::string_view localId, const Slot* before) {
  if (before != nullptr && localIdOf(*before) == localId) {
    slot.idAt = before->idAt;
    slot.idSize = before->idSize;
    return;
  }
  if (before != nullptr) idGarbage_ += before->idSize;
  slot.idAt = ids_.size();
  slot.idSize = localId.size();
  ids_.append(localId);
}

// Once most of ids_ is left over from removed or renamed orders, it is written anew.
void OrderService::tidyIds() {
  if (idGarbage_ <= 4096 || idGarbage_ * 2 <= ids_.size()) return;
  std::string tidy;
  tidy.reserve(ids_.size() - idGarbage_);
  for (Slot& slot : slots_) {
    const std::size_t at = tidy.size();
    tidy.append(localIdOf(slot));
    slot.idAt = at;
  }
  ids_ = std::move(tidy);
  idGarbage_ = 0;
}

std::vector<std::size_t> OrderService::storedIndicesOf(std::string_view localId) const {
  std::vector<std::size_t> out;
  const uint64_t h = localIdHash(localId);
  auto it = std::lower_bound(byLocalId_.begin(), byLocalId_.end(), std::pair<uint64_t, std::size_t>(h, 0));
  for (; it != byLocalId_.end() && it->first == h; ++it) {
    if (localIdOf(slots_[it->second]) == localId) out.push_back(it->second);
  }
  return out;
}

std::size_t OrderService::openPosition(std::size_t storedIndex) const {
  return static_cast<std::size_t>(std::lower_bound(openAt_.begin(), openAt_.end(), storedIndex) - openAt_.begin());
}

void OrderService::changed() {
  storedOrdersRevision.set(storedOrdersRevision.get() + 1);
}

// After an unreadable stored list the first change stores the list anew; the old text is kept aside.
bool OrderService::ensureStoredList() {
  // After an erase of the whole store the orders held here are stored again.
  if (!broken_ && store_.holdsList(kOrderKey)) return true;
  broken_ = false;
  std::vector<std::string> texts, summaries;
  std::vector<Slot> slots;
  for (const auto& order : orderList) {
    auto text = RecordCodec<PosOrderModel>::write(order);
    if (!text) return false;
    slots.push_back(Slot::of(order, *text));
    summaries.push_back(Slot::summary(slots.back(), order.localId));
    texts.push_back(std::move(*text));
  }
  slots_ = std::move(slots);
  ids_.clear();
  idGarbage_ = 0;
  openAt_.clear();
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    placeLocalId(slots_[i], orderList[i].localId);
    openAt_.push_back(i);
  }
  store_.writeList(kOrderKey, std::move(texts), std::move(summaries));
  rebuildIndex();
  return true;
}

bool OrderService::storeInsert(std::size_t index, const PosOrderModel& order) {
  auto text = RecordCodec<PosOrderModel>::write(order);
  if (!text) {
    refusedWrite(kOrderKey);
    return false;
  }
  Slot slot = Slot::of(order, *text);
  // A change the store refuses leaves the places known here as they are, so they stay those of the file.
  if (!store_.insertElement(kOrderKey, index, std::move(*text), Slot::summary(slot, order.localId))) return false;
  placeLocalId(slot, order.localId);
  slots_.insert(slots_.begin() + static_cast<std::ptrdiff_t>(index), slot);
  for (auto& k : openAt_) {
    if (k >= index) ++k;
  }
  if (index + 1 == slots_.size()) {
    const std::pair<uint64_t, std::size_t> entry(slot.idHash, index);
    byLocalId_.insert(std::upper_bound(byLocalId_.begin(), byLocalId_.end(), entry), entry);
  } else {
    rebuildIndex();
  }
  return true;
}

bool OrderService::storeReplace(std::size_t index, const PosOrderModel& order) {
  auto text = RecordCodec<PosOrderModel>::write(order);
  if (!text) {
    refusedWrite(kOrderKey);
    return false;
  }
  Slot slot = Slot::of(order, *text);
  if (!store_.replaceElement(kOrderKey, index, std::move(*text), Slot::summary(slot, order.localId))) return false;
  placeLocalId(slot, order.localId, &slots_[index]);
  slots_[index] = slot;
  tidyIds();
  return true;
}

bool OrderService::storeRemove(std::size_t index) {
  if (!store_.removeElement(kOrderKey, index)) return false;
  const Slot gone = slots_[index];
  slots_.erase(slots_.begin() + static_cast<std::ptrdiff_t>(index));
  idGarbage_ += gone.idSize;
  tidyIds();
  std::erase(openAt_, index);
  for (auto& k : openAt_) {
    if (k > index) --k;
  }
  rebuildIndex();
  return true;
}

// Every order passes here on its way into the list, so this is where it learns when it became paid:
// shifts count an order by that moment, and a table paid in a later shift belongs to that shift.
PosOrderModel OrderService::withPaidTime(PosOrderModel order) const {
  if (order.isPaid && !order.paidAt) order.paidAt = toRecordTime(clock_.now());
  if (!order.isPaid && order.paidAt) order.paidAt.reset();
  return order;
}

PosOrderModel OrderService::addOrder(PosOrderModel order) {
  settle();
  order = withPaidTime(std::move(order));
  if (!recoverUnreadList() || !ensureStoredList()) return order;
  const std::size_t index = slots_.size();
  if (!storeInsert(index, order)) return order;
  if (!order.isPaid) {
    openAt_.push_back(index);
    orderList.add(order);
  }
  changed();
  return order;
}

bool OrderService::updateOrder(const PosOrderModel& given) {
  settle();
  if (!recoverUnreadList()) return false;
  const PosOrderModel order = withPaidTime(given);
  const std::vector<std::size_t> indices = storedIndicesOf(order.localId);
  if (indices.empty() || !ensureStoredList()) return false;
  bool allStored = true;
  for (std::size_t i : indices) {
    const bool wasPaid = slots_[i].paid;
    PosOrderModel next = order;
    // An order paid earlier keeps its first paid time when it is written again.
    if (order.isPaid && !given.paidAt && wasPaid) {
      if (auto stored = readAt(std::span<const std::size_t>(&i, 1)); stored && stored->front().paidAt)
        next = order.copyWith({.paidAt = stored->front().paidAt});
    }
    if (!storeReplace(i, next)) {
      allStored = false;
      continue;
    }
    const std::size_t k = openPosition(i);
    const bool listed = k < openAt_.size() && openAt_[k] == i;
    // Replacing by index notifies with that index, so views repaint only the changed order.
    if (listed && !next.isPaid) {
      orderList.replaceAt(k, std::move(next));
    } else if (listed) {
      openAt_.erase(openAt_.begin() + static_cast<std::ptrdiff_t>(k));
      orderList.removeAt(k);
    } else if (!next.isPaid) {
      openAt_.insert(openAt_.begin() + static_cast<std::ptrdiff_t>(k), i);
      orderList.insert(k, std::move(next));
    }
  }
  changed();
  return allStored;
}

void OrderService::removeOrder(std::string_view localId) {
  settle();
  if (!recoverUnreadList()) return;
  const std::vector<std::size_t> indices = storedIndicesOf(localId);
  if (indices.empty() || !ensureStoredList()) return;
  const std::size_t i = indices.front();
  const std::size_t k = openPosition(i);
  const bool listed = k < openAt_.size() && openAt_[k] == i;
  if (!storeRemove(i)) return;
  if (listed) {
    orderList.removeAt(k);
  }
  changed();
}

ReadResult<std::vector<PosOrderModel>> OrderService::readAt(std::span<const std::size_t> indices) const {
  KELVORA_TRY(read, readAtWhere(indices, nullptr));
  std::vector<PosOrderModel> out;
  out.reserve(read.size());
  for (auto& order : read) out.push_back(std::move(*order));
  return out;
}

ReadResult<std::vector<std::optional<PosOrderModel>>> OrderService::readAtWhere(std::span<const std::size_t> indices,
                                                                                const TextFilter* wanted) const {
  if (auto unread = unreadListError()) return std::unexpected(*unread);
  std::vector<std::optional<PosOrderModel>> out;
  if (indices.empty()) return out;
  auto texts = store_.elementsAt(kOrderKey, indices);
  if (!texts) return readFailure(kOrderKey, texts.error());
  out.reserve(indices.size());
  BulkReadScope scope;
  for (std::size_t k = 0; k < indices.size(); ++k) {
    if (wanted != nullptr && !(*wanted)((*texts)[k])) {
      out.emplace_back();
      continue;
    }
    auto order = readOrderText((*texts)[k], at(indices[k]));
    if (!order) return std::unexpected(order.error());
    out.emplace_back(std::move(*order));
  }
  return out;
}

std::optional<PosOrderModel> OrderService::populate(std::string_view orderId) const {
  settle();
  const std::vector<std::size_t> indices = storedIndicesOf(orderId);
  if (indices.empty()) return std::nullopt;
  const std::size_t i = indices.front();
  const std::size_t k = openPosition(i);
  if (k < openAt_.size() && openAt_[k] == i) return orderList[k];
  auto read = readAt(std::span<const std::size_t>(&i, 1));
  if (!read) {
    qCWarning(lcSync) << read.error().message().c_str();
    return std::nullopt;
  }
  return std::move(read->front());
}

ReadResult<std::vector<PosOrderModel>> OrderService::readStoredOrders(std::size_t first, std::size_t last) const {
  settle();
  last = std::min(last, slots_.size());
  std::vector<std::size_t> indices;
  for (std::size_t i = first; i < last; ++i) indices.push_back(i);
  return readAt(indices);
}

ReadResult<std::vector<std::optional<PosOrderModel>>> OrderService::readStoredOrdersWhere(
    std::size_t first, std::size_t last, const TextFilter& wanted) const {
  settle();
  last = std::min(last, slots_.size());
  std::vector<std::size_t> indices;
  for (std::size_t i = first; i < last; ++i) indices.push_back(i);
  return readAtWhere(indices, &wanted);
}

std::size_t OrderService::storedOrderCount() const {
  settle();
  return slots_.size();
}

std::size_t OrderService::finishedOrderCount() const {
  settle();
  return static_cast<std::size_t>(std::count_if(slots_.begin(), slots_.end(), [](const Slot& s) { return s.paid; }));
}

ReadResult<std::vector<PosOrderModel>> OrderService::readFinishedOrders(std::size_t first, std::size_t last) const {
  settle();
  std::vector<std::size_t> indices;
  std::size_t rank = 0;
  for (std::size_t i = 0; i < slots_.size() && rank < last; ++i) {
    if (!slots_[i].paid) continue;
    if (rank >= first) indices.push_back(i);
    ++rank;
  }
  return readAt(indices);
}

ReadResult<std::vector<PosOrderModel>> OrderService::ordersPaidSince(TimePoint since) const {
  settle();
  const int64_t from = toMs(since);
  std::vector<std::size_t> indices;
  for (std::size_t i = 0; i < slots_.size(); ++i) {
    if (slots_[i].paid && slots_[i].readable && slots_[i].paidTimeMs >= from) indices.push_back(i);
  }
  return readAt(indices);
}

int64_t OrderService::storedKotCount() const {
  settle();
  int64_t count = 0;
  for (const auto& slot : slots_) count += slot.kots;
  return count;
}

std::vector<PosOrderModel> OrderService::openOrdersOf(OrderType type) const {
  settle();
  std::vector<PosOrderModel> out;
  for (const auto& order : orderList) {
    if (order.orderType == type && !order.isPaid) out.push_back(order);
  }
  return out;
}

std::vector<PosOrderModel> OrderService::allTakeoutOrder() const {
  return openOrdersOf(OrderType::TAKE_OUT);
}
std::vector<PosOrderModel> OrderService::allDeliveryOrder() const {
  return openOrdersOf(OrderType::DELIVERY);
}
std::vector<PosOrderModel> OrderService::allAppOrder() const {
  return openOrdersOf(OrderType::APP_ORDER);
}

void OrderService::setUploadLimits(std::size_t maxOrders, std::size_t maxBytes) {
  uploadMaxOrders_ = std::max<std::size_t>(maxOrders, 1);
  uploadMaxBytes_ = std::max<std::size_t>(maxBytes, 1);
}

// The accepted fingerprints, read once, when the first upload needs them. A record that cannot be
// read is kept aside and started anew: every paid order is then sent once more, which the back
// office files by local_id, rather than no upload (and no shift end) being possible any more.
bool OrderService::loadUploaded(std::string& error) {
  if (uploadedLoaded_) return true;
  uploaded_.clear();
  // Nothing accepted yet: the record is written with the first acceptance, not by an upload that fails.
  if (!store_.contains(kUploadedKey)) {
    error.clear();
    uploadedLoaded_ = true;
    return true;
  }
  const auto read = [&]() -> std::optional<std::string> {
    if (!store_.holdsList(kUploadedKey)) return std::string(kUploadedKey) + ": expected a list";
    auto texts = store_.elements(kUploadedKey);
    if (!texts) return texts.error();
    for (std::size_t i = 0; i < texts->size(); ++i) {
      const std::string where = std::string(kUploadedKey) + "[" + std::to_string(i) + "]";
      auto v = parseJson((*texts)[i], where);
      if (!v) return v.error().message();
      if (!v->is_object()) return where + ": expected a map";
      auto id = readText(v->get_object(), "local_id");
      if (!id) return id.error().within(where).message();
      auto fp = readText(v->get_object(), "fingerprint");
      auto parsed = fp ? parseHex(*fp) : std::nullopt;
      if (!parsed) return where + ".fingerprint: not a fingerprint";
      uploaded_[*id] = {*parsed, i};
    }
    return std::nullopt;
  };
  if (auto problem = read()) {
    qCWarning(lcSync) << "the record of accepted orders cannot be read; every paid order is sent again:"
                      << problem->c_str();
    if (!store_.keepAside(kUploadedKey, *problem)) {
      // Not even copied aside: left as it is, and this upload waits for it rather than losing it.
      error = *problem;
      return false;
    }
    store_.writeList(kUploadedKey, {});
    uploaded_.clear();
  }
  error.clear();
  uploadedLoaded_ = true;
  return true;
}

struct OrderService::Upload {
  QPromise<ActionResult> promise;
  std::vector<std::string> localIds;  // the paid orders to send, as found when the upload started
  std::size_t next = 0;
  std::size_t sent = 0;
  std::size_t requests = 0;
};

std::vector<std::string> OrderService::unsentPaidOrders() const {
  std::vector<std::string> out;
  std::unordered_set<std::string> seen;
  for (const auto& slot : slots_) {
    if (!slot.paid || !slot.readable) continue;
    std::string localId(localIdOf(slot));
    auto accepted = uploaded_.find(localId);
    if (accepted != uploaded_.end() && accepted->second.fingerprint == slot.fingerprint) continue;
    if (seen.insert(localId).second) out.push_back(std::move(localId));
  }
  return out;
}

QFuture<ActionResult> OrderService::orderSyncOnline() {
  settle();
  if (running_.running()) {
    // The running upload chose its orders when it started: what was paid since goes in one more.
    return running_.join(futures_)
        .then(&context_,
              [this](const ActionResult& result) -> QFuture<ActionResult> {
                if (!result || unsentPaidOrders().empty()) return QtFuture::makeReadyFuture(result);
                return orderSyncOnline();
              })
        .unwrap();
  }
  if (!store_.contains(kUploadedKey)) uploadedLoaded_ = false;  // the store was erased
  if (!recoverUnreadList()) {
    ActionFailure failure;
    failure.detail = unreadListError()->message();
    failure.message = "The paid orders cannot be uploaded: this terminal cannot read its stored orders now (" +
                      failure.detail + "). Nothing was sent.";
    return QtFuture::makeReadyFuture(ActionResult(std::unexpected(std::move(failure))));
  }
  auto upload = std::make_shared<Upload>();
  upload->promise.start();
  QFuture<ActionResult> joined = running_.start(futures_, upload->promise.future());
  std::string error;
  if (!loadUploaded(error)) {
    ActionFailure failure;
    failure.kind = ActionFailure::Kind::unreachable;
    failure.detail = error;
    failure.message =
        "The paid orders cannot be uploaded: this terminal cannot read which of them the back office "
        "already has (" +
        error + "). The paid orders stay on this terminal.";
    upload->promise.addResult(ActionResult(std::unexpected(std::move(failure))));
    upload->promise.finish();
    return joined;
  }
  // The list is read once, now: orders paid while the upload is under way go with the next one.
  upload->localIds = unsentPaidOrders();
  uploadProgress.set({.running = true, .sent = 0, .pending = upload->localIds.size(), .requests = 0});
  runUpload(upload);
  return joined;
}

// Sends the next batch; each accepted batch is recorded before the next one goes.
void OrderService::runUpload(std::shared_ptr<Upload> upload) {
  const auto finish = [this, upload](ActionResult result) {
    uploadProgress.set(
        {.running = false, .sent = upload->sent, .pending = upload->localIds.size(), .requests = upload->requests});
    upload->promise.addResult(std::move(result));
    upload->promise.finish();
  };
  json::array batch;
  std::vector<std::pair<std::string, uint64_t>> sending;
  std::size_t bytes = 0;
  while (upload->next < upload->localIds.size() && sending.size() < uploadMaxOrders_ &&
         (sending.empty() || bytes < uploadMaxBytes_)) {
    const std::string& localId = upload->localIds[upload->next];
    std::vector<std::size_t> indices;
    for (std::size_t i : storedIndicesOf(localId)) {
      if (slots_[i].paid) indices.push_back(i);
    }
    if (!sending.empty() && indices.size() + sending.size() > uploadMaxOrders_) break;
    auto texts = store_.elementsAt(kOrderKey, indices);
    if (!texts) {
      ActionFailure failure;
      failure.kind = ActionFailure::Kind::unreachable;
      failure.detail = texts.error();
      failure.message = "The paid orders cannot be read for the upload (" + texts.error() +
                        "). The paid orders stay on this terminal.";
      finish(std::unexpected(std::move(failure)));
      return;
    }
    ++upload->next;
    for (std::size_t k = 0; k < texts->size(); ++k) {
      const std::string& text = (*texts)[k];
      auto map = parseJson(text, kOrderKey);
      if (!map) {
        // Told and kept aside as at start-up; the other orders still go, so a shift can still end.
        qCWarning(lcSync) << "a paid order cannot be read and is not uploaded:" << map.error().message().c_str();
        store_.keepAside(at(indices[k]), map.error().message() + "; this paid order is not uploaded", text);
        slots_[indices[k]].readable = false;
        continue;
      }
      bytes += text.size();
      batch.push_back(std::move(*map));
      sending.emplace_back(localId, fingerprintOf(text));
    }
  }
  // With nothing to send, one empty list still goes: the shift end learns that the back office answers.
  if (sending.empty() && upload->requests > 0) {
    qCDebug(lcSync) << "uploaded" << upload->sent << "paid orders in" << upload->requests << "request(s)";
    finish({});
    return;
  }
  ++upload->requests;
  futures_
      .track(api_.request("add_many_order_pos", RequestType::post,
                          {.data = json::object{{"orderPosArray", std::move(batch)}}}))
      .then(&context_, [this, upload, sending = std::move(sending), finish](const ApiResult& result) {
        // A refusal is a failure like a lost connection: the orders stay here and go with the next upload.
        const std::string consequence = upload->sent == 0
                                            ? std::string("the paid orders stay on this terminal")
                                            : "the paid orders stay on this terminal; " + std::to_string(upload->sent) +
                                                  " of " + std::to_string(upload->localIds.size()) +
                                                  " were accepted before and are not sent again";
        if (auto failure = callFailure(result, consequence)) {
          qCInfo(lcSync) << "order upload failed:" << failure->detail.c_str();
          finish(std::unexpected(std::move(*failure)));
          return;
        }
        for (const auto& [localId, fingerprint] : sending) {
          std::string text = "{\"local_id\":";
          appendJsonString(text, localId);
          text += ",\"fingerprint\":\"" + hex(fingerprint) + "\"}";
          auto accepted = uploaded_.find(localId);
          if (accepted != uploaded_.end()) {
            accepted->second.fingerprint = fingerprint;
            store_.replaceElement(kUploadedKey, accepted->second.element, std::move(text));
          } else {
            if (!store_.contains(kUploadedKey)) store_.writeList(kUploadedKey, {});
            const std::size_t element = store_.elementCount(kUploadedKey);
            store_.insertElement(kUploadedKey, element, std::move(text));
            uploaded_[localId] = {fingerprint, element};
          }
        }
        upload->sent += sending.size();
        uploadProgress.set(
            {.running = true, .sent = upload->sent, .pending = upload->localIds.size(), .requests = upload->requests});
        runUpload(upload);
      });
}

QFuture<FetchResult<std::vector<PosOrderModel>>> OrderService::getAllDbOrder() {
  return futures_.track(api_.request("get_all_order_pos", RequestType::get))
      .then(&context_, [this](const ApiResult& result) {
        auto orders = readResponseList<PosOrderModel>(result, "get_all_order_pos");
        if (!orders) {
          qCInfo(lcSync) << "order download failed:" << orders.error().message.c_str();
          return orders;
        }
        dbOrderList.assign(*orders);
        return orders;
      });
}

const std::string& OrderService::apiBaseUrl() const {
  return api_.baseUrl();
}

}  // namespace kelvora
