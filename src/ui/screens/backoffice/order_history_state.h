#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

#include "core/models/pos_order_model.h"
#include "core/observable.h"
#include "services/future_guard.h"
#include "ui/models/list_fetch.h"
#include "ui/screens/backoffice/order_history_model.h"

namespace kelvora {

class ServiceRegistry;

// What the two order history pages show and do, without a widget. "All Order" pages through the
// back office's orders (fetched on opening); "All Ongoing Order" through every order stored on this
// terminal and uploads the paid ones. Both search by bill number, name or mobile number, export
// the matching orders as CSV into the documents folder, and print the shown page on the billing
// printers. Long walks over the orders (search, export) go a chunk per turn of the event loop.
class OrderHistoryState : public QObject {
  Q_OBJECT
 public:
  enum class Kind { BackOffice, Terminal };
  struct Status {
    QString text;
    bool error = false;
  };
  static constexpr std::size_t kChunk = 100;  // about 2 MB of order text per turn of the event loop

  OrderHistoryState(ServiceRegistry& services, Kind kind, QObject* parent = nullptr);

  Kind kind() const { return kind_; }
  QString title() const;
  OrderHistoryModel& model() { return *model_; }
  // The signed-in staff member, for the person button.
  QString staffName() const;

  void setSearch(const QString& text);
  QString search() const { return search_; }
  bool searching() const { return searchWalk_ != 0; }

  // "All Order": fetches the back office's orders; the list shown stays when it fails.
  ListFetch& fetch() { return fetch_; }
  void refresh();

  // "All Ongoing Order": uploads the paid orders; false when ignored (one is running).
  bool upload();
  bool uploading() const { return uploading_; }

  // Where "Export" writes (the documents folder unless set).
  void setExportFolder(QString folder) { exportFolder_ = std::move(folder); }
  QString exportFolder() const;
  // Writes the orders the table pages through (all pages of the search) as CSV; false when ignored.
  bool exportCsv();
  bool exporting() const { return exportWalk_ != 0; }
  QString lastExportPath() const { return lastExport_; }

  // Prints the shown page on every billing printer (through the previews).
  bool printShown();

  const Status& status() const { return status_; }

 Q_SIGNALS:
  void statusChanged();
  void busyChanged();
  void searchFinished();
  void exportFinished(bool ok);
  void uploadFinished(bool ok);

 private:
  // Why the orders cannot be read at all now (the terminal's stored list unread), or none.
  std::optional<QString> sourceProblem() const;
  using Each = std::function<void(std::size_t position, const PosOrderModel& order)>;
  using Done = std::function<void(std::size_t unreadable, const QString& firstError)>;
  // Walks the given positions (all when none), kChunk per turn; returns the walk's id. A walk whose id
  // is no longer current stops. Orders whose stored text `wanted` passes over are not read.
  int walk(std::optional<std::vector<std::size_t>> positions, Each each, Done done, int* current,
           OrderHistorySource::TextFilter wanted = {});
  void sourceChanged();
  void runSearch(bool again = false);  // again: the same search, after the orders changed
  void setStatus(QString text, bool error = false);

  ServiceRegistry& services_;
  Kind kind_;
  OrderHistoryModel* model_ = nullptr;
  ListFetch fetch_;
  QString search_;
  int nextWalk_ = 1;
  int searchWalk_ = 0;
  bool searchFromFirstPage_ = false;  // a new search is out (perhaps run again since): it shows page 1
  int exportWalk_ = 0;
  bool uploading_ = false;
  QString exportFolder_;
  QString lastExport_;
  Status status_;
  std::vector<Subscription> subscriptions_;
  FutureGuard futures_;  // the answers this state waits on; cancelled before it goes
};

}  // namespace kelvora
