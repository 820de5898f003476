// The printer and ticket-group pages: "Add Printer" in its three uses, test pages on the virtual
// printer, the ticket groups with their products, and product selection.
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QTest>

#include <gtest/gtest.h>

#include "services/printer_service.h"
#include "services/ticket_group_service.h"
#include "services/ticket_product_service.h"
#include "services/ticket_routing.h"
#include "ui/backoffice_fixture.h"
#include "ui/common/app_dialog.h"
#include "ui/common/confirmation_alert.h"
#include "ui/common/custom_button.h"
#include "ui/common/custom_text_form_field.h"
#include "ui/common/icon_button.h"
#include "ui/screens/printers/add_printer.h"
#include "ui/screens/printers/discover_ip_screen.h"
#include "ui/screens/printers/discover_printer_screen.h"
#include "ui/screens/printers/printer_manage_screen.h"
#include "ui/screens/printers/test_page_prints.h"
#include "ui/screens/printers/ticket_group_dialogs.h"
#include "ui/screens/printers/ticket_group_manage_screen.h"
#include "ui/screens/printers/ticket_group_manage_state.h"

namespace kelvora {
namespace {

using test::Office;

// Every printer made here is stamped with the office clock's fixed start time, so createdAt can be
// compared exactly.
PrinterModel printerAt(std::string address, PrinterPaperSize size, PrinterConnectionType type) {
  return PrinterModel::create(std::move(address), size, type, test::kOfficeNow);
}

TEST(AddPrinterDialog, EditingABillingPrinterKeepsItsConnectionType) {
  Office o;
  auto& printers = o.t.get<PrinterService>();
  auto& groups = o.t.get<TicketGroupService>();
  const auto usb = printerAt("/dev/usb/lp0", PrinterPaperSize::mm58, PrinterConnectionType::usb);
  printers.addPrinter(usb);
  {
    // Passing an existing printer opens the dialog in edit mode for that record.
    AddPrinter dialog(printers, groups, o.t.clock, usb);
    // The drop-down shows the printer's own transport and offers no other.
    EXPECT_EQ(dialog.connectionTypeBox()->currentText(), "usb");
    EXPECT_FALSE(dialog.connectionTypeBox()->isEnabled());
    EXPECT_EQ(dialog.addressField()->text(), "/dev/usb/lp0");
    // Index 2 would pick network; setting it in code on the disabled box must still not change the
    // stored type.
    dialog.connectionTypeBox()->setCurrentIndex(2);  // network, were it offered
    // Index 1 is mm80, as the check on paperSize below shows.
    dialog.paperSizeBox()->setCurrentIndex(1);
    // The spaces around the address are trimmed on save, which stores "/dev/usb/lp1".
    dialog.addressField()->setText(QStringLiteral(" /dev/usb/lp1 "));
    EXPECT_TRUE(dialog.save());
  }
  ASSERT_EQ(printers.printers.size(), 1u);
  const auto& edited = printers.printers[0];
  // The same id and createdAt show that the edit updates the record in place and adds no new one.
  EXPECT_EQ(edited.id, usb.id);
  EXPECT_EQ(edited.address, "/dev/usb/lp1");
  EXPECT_EQ(edited.paperSize, PrinterPaperSize::mm80);
  EXPECT_EQ(edited.connectionType, PrinterConnectionType::usb);
  EXPECT_EQ(edited.createdAt, usb.createdAt);

  // The rule itself, whatever the dialog offers.
  AddPrinterInput input{QStringLiteral("10.0.0.9"), PrinterPaperSize::mm58, PrinterConnectionType::bluetooth};
  // Called straight, with a different connection type for an existing printer and no group,
  // saveAddPrinter returns false and stores nothing.
  EXPECT_FALSE(saveAddPrinter(printers, groups, o.t.clock, input, edited, std::nullopt));
  EXPECT_EQ(printers.printers[0].connectionType, PrinterConnectionType::usb);
}

TEST(AddPrinterDialog, AGroupsPrinterIsItsOwnRecordAndAddsNoBillingPrinter) {
  Office o;
  auto& printers = o.t.get<PrinterService>();
  auto& groups = o.t.get<TicketGroupService>();
  const auto billing = printerAt("10.0.0.5", PrinterPaperSize::mm80, PrinterConnectionType::network);
  printers.addPrinter(billing);
  const auto grill = groups.addTicketGroup(0xFFFF0000, "Grill");
  // Moving the clock on makes the group printer's createdAt differ from the fixed start time,
  // which shows it was stamped when saved.
  o.t.clock.advance(std::chrono::minutes(1));
  {
    // No printer plus a group opens the dialog to set that group's printer, with a free choice of
    // connection type that starts at network.
    AddPrinter dialog(printers, groups, o.t.clock, std::nullopt, grill);
    EXPECT_TRUE(dialog.connectionTypeBox()->isEnabled());
    EXPECT_EQ(dialog.connectionTypeBox()->currentText(), "network");
    dialog.addressField()->setText(QStringLiteral("10.0.0.5"));
    EXPECT_TRUE(dialog.save());
  }
  ASSERT_EQ(printers.printers.size(), 1u);
  // The billing list is unchanged, though the group printer uses the billing printer's address.
  EXPECT_EQ(printers.printers[0], billing);
  const auto stored = groups.populate(grill.id);
  ASSERT_TRUE(stored && stored->printer);
  EXPECT_EQ(stored->printer->address, "10.0.0.5");
  // The group's printer gets an id of its own even with the same address.
  EXPECT_NE(stored->printer->id, billing.id);
  EXPECT_EQ(stored->printer->createdAt, o.t.clock.now());
  EXPECT_EQ(stored->name, "Grill");

  // A group removed while the dialog was open: nothing is stored and the dialog says why.
  AddPrinter late(printers, groups, o.t.clock, std::nullopt, grill);
  groups.remove(grill.id);
  late.addressField()->setText(QStringLiteral("10.0.0.6"));
  EXPECT_FALSE(late.save());
  // The failure is reported in the dialog's message text, which mentions "removed".
  EXPECT_TRUE(late.message()->text().contains("removed")) << late.message()->text().toStdString();
  EXPECT_EQ(printers.printers.size(), 1u);
}

TEST(AddPrinterDialog, AnEmptyAddressIsRequired) {
  Office o;
  auto& printers = o.t.get<PrinterService>();
  AddPrinter dialog(printers, o.t.get<TicketGroupService>(), o.t.clock);
  // An address of spaces only trims to empty, so save fails with "Required" and no printer is
  // added.
  dialog.addressField()->setText(QStringLiteral("   "));
  EXPECT_FALSE(dialog.save());
  EXPECT_EQ(dialog.addressField()->errorText(), QStringLiteral("Required"));
  EXPECT_TRUE(printers.printers.empty());
}

TEST(PrinterManage, CardsFollowThePrintersAndAskBeforeRemoving) {
  Office o;
  auto& printers = o.t.get<PrinterService>();
  PrinterManageScreen screen(o.context());
  EXPECT_TRUE(screen.billingCards().empty());
  // A fresh office has one ticket group, "Main Kitchen", with no printer, so its address is blank
  // and its test-print button is disabled.
  ASSERT_EQ(screen.groupCards().size(), 1u);
  EXPECT_EQ(screen.groupCards()[0].title->text(), "Main Kitchen");
  EXPECT_EQ(screen.groupCards()[0].address->text(), "");
  EXPECT_FALSE(screen.groupCards()[0].print->isEnabled());

  // Printers added after the screen was built still get cards, so the cards track the service.
  printers.addPrinter(printerAt("10.0.0.5", PrinterPaperSize::mm58, PrinterConnectionType::network));
  printers.addPrinter(printerAt("10.0.0.6", PrinterPaperSize::mm80, PrinterConnectionType::network));
  ASSERT_EQ(screen.billingCards().size(), 2u);
  EXPECT_EQ(screen.billingCards()[1].title->text(), "Billing Printer 2");
  // A card's title is numbered by position, and its address line reads "address | paper size".
  EXPECT_EQ(screen.billingCards()[1].address->text(), "10.0.0.6 | mm80");

  {
    // ScopedAutoAnswer replies to each confirmation with the given answer and records the
    // question; false declines the removal.
    ConfirmationAlert::ScopedAutoAnswer no(false);
    screen.billingCards()[0].remove->click();
    // processEvents lets the click's confirmation run before the checks.
    QApplication::processEvents();
    EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to remove?"});
    EXPECT_EQ(printers.printers.size(), 2u);
  }
  ConfirmationAlert::ScopedAutoAnswer yes(true);
  screen.billingCards()[0].remove->click();
  // After a yes the removal may finish later, so the test waits before checking that only the
  // second printer is left.
  test::waitUntil([&] { return printers.printers.size() == 1; });
  EXPECT_EQ(printers.printers[0].address, "10.0.0.6");
}

TEST(PrinterManage, TheTestPagePrintsOnTheVirtualPrinterAndAFailureIsSaid) {
  test::PrinterProcess printer;
  // The virtual printer opens two endpoints: index 0 accepts pages and index 1 refuses them.
  ASSERT_TRUE(printer.start({QStringLiteral("ok"), QStringLiteral("refuse")}));
  Office o;
  auto& printers = o.t.get<PrinterService>();
  printers.addPrinter(printerAt(printer.address(0), PrinterPaperSize::mm58, PrinterConnectionType::network));
  printers.addPrinter(printerAt(printer.address(1), PrinterPaperSize::mm80, PrinterConnectionType::network));
  PrinterManageScreen screen(o.context());
  auto& tests = screen.state().tests();

  screen.billingCards()[0].print->click();
  // While a test page is in progress, the button is disabled and a second printBillingTest call
  // returns false.
  EXPECT_FALSE(screen.billingCards()[0].print->isEnabled());  // busy: a second tap is not taken
  EXPECT_FALSE(screen.state().printBillingTest(0));
  ASSERT_TRUE(test::waitUntil([&] { return printer.pages().size() == 1; }));
  // The phase is read only after busy clears, once the result is final.
  ASSERT_TRUE(test::waitUntil([&] { return !tests.busy(printers.printers[0].id); }));
  EXPECT_EQ(tests.status(printers.printers[0].id).phase, TestPagePrints::Phase::Sent);
  // The page printed for the mm58 printer comes out 384 pixels wide.
  EXPECT_EQ(printer.page(printer.pages()[0]).width(), 384);
  EXPECT_TRUE(screen.billingCards()[0].status->text().startsWith("Test page printed"));
  EXPECT_TRUE(screen.billingCards()[0].print->isEnabled());

  screen.billingCards()[1].print->click();
  ASSERT_TRUE(test::waitUntil([&] { return !tests.busy(printers.printers[1].id); }));
  EXPECT_EQ(tests.status(printers.printers[1].id).phase, TestPagePrints::Phase::Failed);
  EXPECT_TRUE(screen.billingCards()[1].status->text().startsWith("The test page did not reach"))
      << screen.billingCards()[1].status->text().toStdString();
  // Still one page, so the refusing endpoint received nothing.
  EXPECT_EQ(printer.pages().size(), 1u);
}

TEST(TicketGroupManage, ARemovedGroupsProductsPrintWithTheDefaultAndAreListedUnderNoGroup) {
  Office o;
  o.seedProducts({Office::product("p1", "Pizza"), Office::product("p2", "Soup")});
  auto& groups = o.t.get<TicketGroupService>();
  auto& map = o.t.get<TicketProductService>();
  const auto grill = groups.addTicketGroup(0xFFFF0000, "Grill");
  map.addEntry("p1", grill.id);
  TicketGroupManageScreen screen(o.context());
  auto& state = screen.state();
  // The screen opens on the default group.
  EXPECT_EQ(state.selectedId(), groups.getDefaultTicket().id);
  ASSERT_EQ(screen.groupButtons().size(), 2u);
  EXPECT_EQ(screen.groupButtons()[0]->label(), "Main Kitchen :");
  EXPECT_EQ(screen.groupButtons()[1]->label(), "Grill");
  // The default group's members are the products with no entry: only p2, since p1 is routed to
  // Grill.
  ASSERT_EQ(state.members().size(), 1u);
  EXPECT_EQ(state.members()[0].id, "p2");

  screen.groupButtons()[1]->click();
  ASSERT_EQ(state.selectedId(), grill.id);
  ASSERT_EQ(state.members().size(), 1u);
  EXPECT_EQ(state.members()[0].id, "p1");

  ConfirmationAlert::ScopedAutoAnswer yes(true);
  // Removing the default group does nothing and asks nothing, even with a yes answer ready.
  state.removeGroup(groups.getDefaultTicket().id);  // never removed, never asked
  EXPECT_TRUE(ConfirmationAlert::askedMessages().isEmpty());
  state.removeGroup(grill.id);
  // The removal follows the confirmation, so the test waits for the group list to shrink.
  ASSERT_TRUE(test::waitUntil([&] { return groups.ticketGroups.size() == 1; }));
  EXPECT_EQ(ConfirmationAlert::askedMessages(), QStringList{"Do you went to remove this ticket group?"});
  // The entry stays; the product prints with the default group and is a member of none.
  ASSERT_NE(map.ticketProductMap.find("p1"), nullptr);
  EXPECT_EQ(getTicketGroupByProduct("p1", map, groups).id, groups.getDefaultTicket().id);
  // Selection falls back to the default group, and p1 is not listed there because it still has an
  // entry.
  EXPECT_EQ(state.selectedId(), groups.getDefaultTicket().id);
  ASSERT_EQ(state.members().size(), 1u);
  EXPECT_EQ(state.members()[0].id, "p2");
  EXPECT_EQ(screen.groupButtons().size(), 1u);
}

TEST(TicketGroupManage, RemovingAMemberSendsItBackToTheDefault) {
  Office o;
  o.seedProducts({Office::product("p1", "Pizza")});
  auto& groups = o.t.get<TicketGroupService>();
  auto& map = o.t.get<TicketProductService>();
  const auto bar = groups.addTicketGroup(0xFF00FF00, "Bar");
  map.addEntry("p1", bar.id);
  // This confirmer calls its callback at once, so each removal it is asked about goes ahead with
  // no dialog.
  TicketGroupManageState state(groups, map, o.t.get<ProductService>(),
                               [](const QString&, std::function<void()> yes) { yes(); });
  // The state opens on the default group, and removeMember there leaves p1's Bar entry in place.
  state.removeMember(0);  // the default group's members have nowhere else to go
  EXPECT_NE(map.ticketProductMap.find("p1"), nullptr);
  state.select(bar.id);
  state.removeMember(0);
  // Removing a member from Bar erases its entry, so p1 is routed to the default group again.
  EXPECT_EQ(map.ticketProductMap.find("p1"), nullptr);
  EXPECT_TRUE(state.members().empty());
}

TEST(AddTicketGroupDialog, AddsTheNamedGroupInThePickedColour) {
  Office o;
  auto& groups = o.t.get<TicketGroupService>();
  AddTicketGroup dialog(groups);
  // The dialog starts on kMaterialBlue.
  EXPECT_EQ(dialog.color().rgba(), AddTicketGroup::kMaterialBlue);
  // With no name, submit fails and marks the name field "Required".
  EXPECT_FALSE(dialog.submit());
  EXPECT_EQ(dialog.nameField()->errorText(), QStringLiteral("Required"));
  dialog.nameField()->setText(QStringLiteral("Bar"));
  // The alpha of 0x80 is dropped: colorToRgbHex gives only the RGB part, "123456".
  dialog.setColor(QColor(0x12, 0x34, 0x56, 0x80));
  EXPECT_TRUE(dialog.submit());
  // The new group comes after the default one, so there are now two.
  ASSERT_EQ(groups.ticketGroups.size(), 2u);
  EXPECT_EQ(groups.ticketGroups[1].name, "Bar");
  EXPECT_FALSE(groups.ticketGroups[1].isDefault);
  EXPECT_EQ(colorToRgbHex(groups.ticketGroups[1].color), "123456");
}

TEST(SelectProductDialog, SearchIsTrimmedAndSavingRoutesTheChosenProducts) {
  Office o;
  o.seedProducts({Office::product("p1", "Margherita Pizza"), Office::product("p2", " Pepperoni PIZZA "),
                  Office::product("p3", "Tomato Soup"), Office::product("p4", "Garlic Bread")});
  auto& groups = o.t.get<TicketGroupService>();
  auto& map = o.t.get<TicketProductService>();
  const auto grill = groups.addTicketGroup(0xFFFF0000, "Grill");
  const auto bar = groups.addTicketGroup(0xFF00FF00, "Bar");
  // Products already in the target group are left out of the candidates.
  map.addEntry("p4", grill.id);  // already a member: not offered
  map.addEntry("p1", bar.id);
  SelectProduct dialog(o.t.get<ProductService>(), groups, map, grill);
  auto names = [&] {
    std::vector<std::string> out;
    for (const auto& p : dialog.state().candidates()) out.push_back(p.itemName);
    return out;
  };
  // p1 is offered even though it belongs to Bar; products in another group can be moved.
  EXPECT_EQ(names(), (std::vector<std::string>{"Margherita Pizza", " Pepperoni PIZZA ", "Tomato Soup"}));
  // The search text "  pizza  " is trimmed and matched without regard to case, so " Pepperoni
  // PIZZA " still matches.
  QTest::keyClicks(dialog.searchField()->lineEdit(), QStringLiteral("  pizza  "));
  EXPECT_EQ(names(), (std::vector<std::string>{"Margherita Pizza", " Pepperoni PIZZA "}));
  dialog.state().toggle(0);
  dialog.state().toggle(1);
  // Three toggles on index 1 leave it chosen, so two products are chosen in the end.
  dialog.state().toggle(1);  // chosen and unchosen
  dialog.state().toggle(1);
  EXPECT_EQ(dialog.state().chosenCount(), 2u);
  // A chosen row's text begins with a check mark.
  EXPECT_TRUE(dialog.view()->model()->index(0, 0).data().toString().startsWith(QStringLiteral("✓")));
  dialog.save();
  ASSERT_NE(map.ticketProductMap.find("p1"), nullptr);
  // Saving overwrites p1's Bar entry with Grill.
  EXPECT_EQ(*map.ticketProductMap.find("p1"), grill.id);  // moved from the bar
  EXPECT_EQ(*map.ticketProductMap.find("p2"), grill.id);

  // To the default group: the entries go.
  SelectProduct toMain(o.t.get<ProductService>(), groups, map, groups.getDefaultTicket());
  std::vector<std::string> offered;
  for (const auto& p : toMain.state().candidates()) offered.push_back(p.id);
  // Toward the default group the candidates are the products that have an entry (p1, p2, p4); p3
  // has none and is already a default member.
  EXPECT_EQ(offered, (std::vector<std::string>{"p1", "p2", "p4"}));
  toMain.state().toggle(0);
  // Saving to the default group erases the entry and does not map it to the default id.
  toMain.save();
  EXPECT_EQ(map.ticketProductMap.find("p1"), nullptr);
}

TEST(DiscoverPrinter, TheHostAndPortScannersOpenTheSubnetScan) {
  Office o;
  // Printer-manage is pushed first, so that going back from the subnet scan returns to
  // discover-printer.
  ASSERT_TRUE(o.navigator->push(QStringLiteral("/printer-manage")));
  ASSERT_TRUE(o.navigator->push(QStringLiteral("/discover-printer")));
  auto* screen = qobject_cast<DiscoverPrinterScreen*>(o.navigator->currentPage());
  ASSERT_NE(screen, nullptr);
  screen->portScanner()->click();
  EXPECT_EQ(o.navigator->currentRoute(), "/discover-ip");
  o.navigator->back();
  // The current page is fetched again after back, since the earlier pointer may no longer be the
  // page on show.
  screen = qobject_cast<DiscoverPrinterScreen*>(o.navigator->currentPage());
  ASSERT_NE(screen, nullptr);
  screen->hostScanner()->click();
  EXPECT_EQ(o.navigator->currentRoute(), "/discover-ip");
}

TEST(DiscoverIp, ScansTheSubnetAndAddsAPrinterThatAnswers) {
  test::PrinterProcess printer;
  ASSERT_TRUE(printer.start());
  Office o;
  QWidget window;
  window.resize(1280, 800);
  // The screen lives in a shown window, so the dialog opened later has a topmost parent to find.
  auto* screen = new DiscoverIpScreen(o.context(), &window);
  screen->resize(window.size());
  window.show();
  auto& state = screen->state();
  // An incomplete subnet and a port above 65535 are each rejected before any scan starts, with a
  // status that says why.
  EXPECT_FALSE(state.start(QStringLiteral("192.168"), QStringLiteral("9100")));
  EXPECT_TRUE(state.status().startsWith("The subnet must be"));
  EXPECT_FALSE(state.start(QStringLiteral("127.0.0"), QStringLiteral("70000")));
  EXPECT_TRUE(state.status().startsWith("The port must be"));

  // The virtual printer's port is the part of its address after the last ':'.
  const QString port = QString::fromStdString(printer.address()).section(':', -1);
  screen->subnetField()->setText(QStringLiteral("127.0.0"));
  screen->portField()->setText(port);
  // The counter is attached before the click, so a quick finished signal is not missed.
  test::SignalCounter finished(&state.scanner(), &PortScanner::finished);
  screen->scanButton()->click();
  EXPECT_EQ(screen->scanButton()->label(), "Cancel");
  // The number of probes in flight never exceeds the scanner's concurrency limit.
  EXPECT_LE(state.scanner().inFlight(), state.scanner().limits().concurrency);
  ASSERT_TRUE(finished.waitFor(1));
  EXPECT_EQ(screen->scanButton()->label(), "Scan");
  ASSERT_EQ(state.found().size(), 1u);
  EXPECT_EQ(state.found()[0], QString::fromStdString(printer.address()));
  EXPECT_TRUE(screen->statusLabel()->text().startsWith("Scan finished: 1 printer found"));

  // Tapping a found address opens AddPrinter in a dialog, filled in with that address.
  screen->tapFound(0);
  auto* dialog = AppDialog::topmost(&window);
  ASSERT_NE(dialog, nullptr);
  auto* add = qobject_cast<AddPrinter*>(dialog->content());
  ASSERT_NE(add, nullptr);
  EXPECT_EQ(add->addressField()->text(), QString::fromStdString(printer.address()));
  // Saving from the scan adds a billing printer at the found address.
  EXPECT_TRUE(add->save());
  ASSERT_EQ(o.t.get<PrinterService>().printers.size(), 1u);
  EXPECT_EQ(o.t.get<PrinterService>().printers[0].address, printer.address());
}

}  // namespace
}  // namespace kelvora
