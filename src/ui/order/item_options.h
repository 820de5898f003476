#pragma once

#include <QListView>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/models/addons_model.h"
#include "core/models/kot_notes_model.h"
#include "core/models/product_model.h"
#include "core/observable.h"
#include "core/order/billing_rules.h"

class QLabel;

namespace kelvora {

class AppDialog;
class AppForm;
class CustomButton;
class CustomTextFormField;
class OrderService;

// The add-on dialog: one header card per group (green within its limits, red outside) and a tile per
// add-on. It has no button of its own in the system; "Done" stands in for the back key on terminals
// that have none. Closing, either way, gives the chosen add-ons or none when a group is outside its limits.
class SelectModifier : public QWidget {
  Q_OBJECT
 public:
  explicit SelectModifier(const ProductModel& product, QWidget* parent = nullptr);

  const std::vector<AddonGroupModel>& groups() const { return *groups_; }
  std::shared_ptr<std::vector<AddonGroupModel>> sharedGroups() const { return groups_; }
  void tapAddon(std::size_t group, std::size_t addon);
  CustomButton* addonTile(std::size_t group, std::size_t addon) const;
  QLabel* groupHeader(std::size_t group) const;
  CustomButton* doneButton() const { return done_; }

 private:
  void refresh();

  std::shared_ptr<std::vector<AddonGroupModel>> groups_;
  std::vector<QLabel*> headers_;
  std::vector<std::vector<CustomButton*>> tiles_;
  CustomButton* done_ = nullptr;
};

// Opens the add-on dialog over `parent`; `done` gets the chosen add-ons, or none.
AppDialog* askAddons(QWidget* parent, const ProductModel& product,
                     std::function<void(std::optional<std::vector<AddonsModel>>)> done);

// The quantity pad: 1 to 1000 as tiles and the "Custom No" field; "Save" gives the number typed.
class SelectQtyWidget : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kTiles = 1000;
  static constexpr int kTileSize = 55;
  explicit SelectQtyWidget(QWidget* parent = nullptr);

  QListView* grid() const { return grid_; }
  CustomTextFormField* field() const { return field_; }
  CustomButton* backButton() const { return back_; }
  CustomButton* saveButton() const { return save_; }
  // A tap on the tile of `number`.
  void tapTile(int number);
  // The number highlighted (the field's text when it is one of the tiles), or 0.
  int highlighted() const;
  // "Save": the number, or none (and the message under the field) when it does not validate.
  std::optional<int64_t> save();

 private:
  QListView* grid_ = nullptr;
  CustomTextFormField* field_ = nullptr;
  AppForm* form_ = nullptr;
  CustomButton* back_ = nullptr;
  CustomButton* save_ = nullptr;
};

// Opens the quantity pad; `done` gets the number, or none for "Back".
AppDialog* askQuantity(QWidget* parent, std::function<void(std::optional<int64_t>)> done);

// The six option tiles of the notes dialogs.
class KotNoteTiles : public QWidget {
  Q_OBJECT
 public:
  KotNoteTiles(std::function<void(KotNoteFlag)> onTap, QWidget* parent = nullptr);
  void show(const KotNotesModel& notes);
  CustomButton* tile(KotNoteFlag flag) const;

 private:
  std::vector<CustomButton*> tiles_;
};

// "Add Kot Notes" for the order's own notes: a flag tap is stored at once; "Save" stores the text.
class AddKotNotes : public QWidget {
  Q_OBJECT
 public:
  AddKotNotes(OrderService& orders, std::string localId, QWidget* parent = nullptr);

  KotNoteTiles* tiles() const { return tiles_; }
  CustomTextFormField* notesField() const { return notes_; }
  CustomButton* backButton() const { return back_; }
  CustomButton* saveButton() const { return save_; }
  void toggle(KotNoteFlag flag);
  void save();

 private:
  std::optional<PosOrderModel> stored() const;
  OrderService& orders_;
  std::string localId_;
  KotNoteTiles* tiles_ = nullptr;
  CustomTextFormField* notes_ = nullptr;
  CustomButton* back_ = nullptr;
  CustomButton* save_ = nullptr;
  Subscription following_;
};

// "Add Kot Notes" for a record handed in (a guest's notes): edits a copy and gives it back on "Save".
class AddNewKotNotes : public QWidget {
  Q_OBJECT
 public:
  explicit AddNewKotNotes(const KotNotesModel& notes, QWidget* parent = nullptr);

  KotNoteTiles* tiles() const { return tiles_; }
  CustomTextFormField* notesField() const { return notes_; }
  CustomButton* backButton() const { return back_; }
  CustomButton* saveButton() const { return save_; }
  const KotNotesModel& held() const { return *held_; }
  std::shared_ptr<KotNotesModel> sharedHeld() const { return held_; }
  void toggle(KotNoteFlag flag);
  void save();

 private:
  std::shared_ptr<KotNotesModel> held_;
  KotNoteTiles* tiles_ = nullptr;
  CustomTextFormField* notes_ = nullptr;
  CustomButton* back_ = nullptr;
  CustomButton* save_ = nullptr;
};

AppDialog* askGuestNotes(QWidget* parent, const KotNotesModel& notes,
                         std::function<void(std::optional<KotNotesModel>)> done);

}  // namespace kelvora
