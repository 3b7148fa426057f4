// The "Input data" window browsing small shops and, in modification mode,
// changing speeds, calendars and order times. Messages are scripted.
#include "problem/windows/input_data_window.h"

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gui/gui_test_support.h"
#include "input_data_shops.h"
#include "problem/input_reader.h"
#include "problem/problem.h"
#include "problem/windows/orders_tab.h"
#include "scripted_ui.h"

using vema::testing::ScriptedUi;

namespace vema {

namespace {

// The messages the calendar controls give for an overlapping interval, an interval of zero or
// negative length, and an empty start or end.
const std::string kOverlap = "Availability time intervals can not be overlapped!";
const std::string kZeroLength =
    "Length of an availability time interval can not be zero or smaller!";
const std::string kMissing = " Missing integer value(s)!";

// Parses the shop text through read_input; a shop that does not parse stops the whole run with
// qFatal, not just the current slot.
Problem read(const std::string& text) {
  std::istringstream in(text);
  Problem p;
  if (!read_input(in, p)) qFatal("the test shop does not read");
  return p;
}

// The texts of all entries in order, for comparing a whole list at once.
QStringList entries(const QListWidget* list) {
  QStringList texts;
  for (int i = 0; i < list->count(); ++i) texts << list->item(i)->text();
  return texts;
}

QStringList entries(const QComboBox* box) {
  QStringList texts;
  for (int i = 0; i < box->count(); ++i) texts << box->itemText(i);
  return texts;
}

// Scrolls first so the item's rectangle lies inside the viewport, then clicks its centre, as a
// user would.
void click(QListWidget* list, int row) {
  QListWidgetItem* item = list->item(row);
  list->scrollToItem(item);
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(item).center());
}

}  // namespace

// The window is built over problem_ and writes its changes back there, as the speed, calendar and
// order-time tests check on problem_ directly. Each slot gets a new window, parent and scripted
// ui.
class InputDataWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();

  void browsing_shows_the_problem_on_every_tab();
  void machine_groups_text_follows_the_ticks();
  void a_group_without_machines_empties_the_machine_view();
  void setup_list_and_virtual_machine();
  void quick_show_jumps_through_both_selectors();
  void edit_filters_empty_invalid_text_data();
  void edit_filters_empty_invalid_text();
  void modification_controls_only_in_modification_mode();
  void new_speed();
  void calendar_add_and_delete();
  void new_order_times();
  void a_route_enables_only_its_groups();
  void group_ten_list_expands_and_restores();
  void a_long_group_ten_list_grows_to_the_tab_less_three_items();
  void entry_points_switch_the_mode();
  void a_released_problem_shows_empty_views();

 private:
  InputDataWindow& window() { return *window_; }
  template <class T>
  T* child(const char* name) {
    T* w = window_->findChild<T*>(QString::fromLatin1(name));
    if (w == nullptr) qFatal("no control %s", name);
    return w;
  }
  QPushButton* button(const char* name) { return child<QPushButton>(name); }
  QLineEdit* edit(const char* name) { return child<QLineEdit>(name); }
  void open(const std::string& shop, bool modifying);
  void select_machine(int group_entry, const QString& machine);
  void select_order(int type_entry, const QString& order);

  Problem problem_;
  std::unique_ptr<ScriptedUi> ui_;
  std::unique_ptr<QWidget> main_;
  std::unique_ptr<InputDataWindow> window_;
};

void InputDataWindowTest::init() {
  ui_ = std::make_unique<ScriptedUi>();
  main_ = std::make_unique<QWidget>();
  // main_ is the parent widget; the window is owned by window_, not by main_.
  window_ = std::make_unique<InputDataWindow>(problem_, *ui_, main_.get());
}

void InputDataWindowTest::cleanup() {
  // The window goes first because it was given ui_ and main_; the problem is reset last for the
  // next slot.
  window_.reset();
  main_.reset();
  ui_.reset();
  problem_ = Problem{};
}

void InputDataWindowTest::open(const std::string& shop, bool modifying) {
  // The problem is assigned before show(), so the views are filled from the new shop.
  problem_ = read(shop);
  window().set_modification_mode(modifying);
  window().show();
  window().activateWindow();
  QVERIFY(QTest::qWaitForWindowActive(&window()));
}

// Entry 0 of the group selector is "All" and entry n is MG_n. If the machine is not in that group,
// findText returns -1 and the comparison fails.
void InputDataWindowTest::select_machine(int group_entry, const QString& machine) {
  window().pages()->setCurrentIndex(1);
  child<QComboBox>("machine_group_selector")->setCurrentIndex(group_entry);
  auto* machines = child<QComboBox>("machine_selector");
  machines->setCurrentIndex(machines->findText(machine));
  QCOMPARE(machines->currentText(), machine);
}

// Entry 0 of the type selector is "All" and entry n is Exe_n.
void InputDataWindowTest::select_order(int type_entry, const QString& order) {
  window().pages()->setCurrentIndex(2);
  child<QComboBox>("type_selector")->setCurrentIndex(type_entry);
  auto* orders = child<QComboBox>("order_selector");
  orders->setCurrentIndex(orders->findText(order));
  QCOMPARE(orders->currentText(), order);
}

void InputDataWindowTest::browsing_shows_the_problem_on_every_tab() {
  open(testing::kViewShop, false);
  InputDataWindow& w = window();
  QCOMPARE(w.windowTitle(), QStringLiteral("Input data"));
  // The window stays above the others.
  QVERIFY(w.windowFlags() & Qt::WindowStaysOnTopHint);
  QCOMPARE(w.pages()->count(), 3);
  QCOMPARE(w.pages()->tabText(0), QStringLiteral("Machine Groups"));
  QCOMPARE(w.pages()->tabText(1), QStringLiteral("Machines"));
  QCOMPARE(w.pages()->tabText(2), QStringLiteral("Orders"));
  // Fixed size, on the screen.
  QCOMPARE(w.minimumSize(), w.maximumSize());
  // Nothing off a screen of 1024 x 768 or more (the offscreen one is smaller).
  const QRect desktop = w.screen()->availableGeometry();
  if (desktop.width() >= 1024) QVERIFY(desktop.contains(w.frameGeometry()));

  // Machine Groups: every group ticked.
  const QStringList text =
      child<QPlainTextEdit>("group_text")->toPlainText().split(QLatin1Char('\n'));
  QCOMPARE(text.size(), 2 + 10 + 4);  // ten count lines, four groups with machines
  QCOMPARE(text.first(),
           QStringLiteral("________________________________MG_M________________________________"));
  // Each group takes a count line "MGn [ count ] " followed by its machine numbers; MG1 has two
  // machines, numbers 1 and 2.
  QCOMPARE(text[1], QStringLiteral("MG1 [ 2 ] "));
  QCOMPARE(text[2], QStringLiteral("              ->   1   2"));
  QCOMPARE(text.last(), QString(70, QLatin1Char('_')));
  testing::save_screenshot(&w, QStringLiteral("input_data_machine_groups"));

  // Machines: "All" selected, the first machine shown.
  w.pages()->setCurrentIndex(1);
  auto* groups = child<QComboBox>("machine_group_selector");
  // "All" followed by MG_1 to MG_10.
  QCOMPARE(groups->count(), 11);
  QCOMPARE(groups->itemText(0), QStringLiteral("All"));
  QCOMPARE(groups->itemText(10), QStringLiteral("MG_10"));
  QCOMPARE(groups->currentIndex(), 0);
  QCOMPARE(child<QComboBox>("machine_selector")->count(), 9);
  QCOMPARE(child<QComboBox>("machine_selector")->currentText(), QStringLiteral("Mach_1"));
  QCOMPARE(child<QLabel>("machine_status")->text(), QStringLiteral("9 Machines in All"));
  QCOMPARE(edit("machine_group")->text(), QStringLiteral("MG_1"));
  QCOMPARE(edit("start_step")->text(), QStringLiteral("TS_1"));
  QCOMPARE(edit("end_step")->text(), QStringLiteral("TS_1"));
  QCOMPARE(edit("speed")->text(), QStringLiteral("10"));
  QCOMPARE(edit("engaged")->text(), QStringLiteral("0"));
  QCOMPARE(edit("setup_types")->text(), QStringLiteral("3"));
  QCOMPARE(entries(child<QListWidget>("calendar")), QStringList{QStringLiteral(" [ 0 , 100 ] ")});
  QCOMPARE(child<QListWidget>("setups")->count(), 6);
  // MG_2 holds only Mach_3; its first setup entry reads as a pair of setup types and a time.
  select_machine(2, QStringLiteral("Mach_3"));
  QCOMPARE(child<QLabel>("machine_status")->text(), QStringLiteral("1 Machines in MG_2"));
  QCOMPARE(entries(child<QListWidget>("setups")).first(), QStringLiteral(" from 1 to  2 -> 5"));
  testing::save_screenshot(&w, QStringLiteral("input_data_machines"));

  // Orders: "All" selected, the first order shown with its last route selected.
  w.pages()->setCurrentIndex(2);
  auto* types = child<QComboBox>("type_selector");
  QCOMPARE(entries(types).mid(0, 2), (QStringList{"All", "Exe_1"}));
  QCOMPARE(child<QComboBox>("order_selector")->currentText(), QStringLiteral("Order_1"));
  QCOMPARE(child<QLabel>("order_status")->text(), QStringLiteral("3 Orders with All!"));
  const std::pair<const char*, const char*> fields[] = {
      {"exe_type", "Exe_5"},   {"order_start_step", "1"},
      {"order_end_step", "2"}, {"setup_type", "S_1"},
      {"job_size", "10"},      {"jobs", "2"},
      {"first_job", "Job_1"},  {"cst", "100"},
      {"cet", "500"}};
  for (const auto& [name, value] : fields) QCOMPARE(edit(name)->text(), QString::fromLatin1(value));
  auto* routes = child<QListWidget>("routes");
  // Routes are listed from the last to the first, and the first row is selected.
  QCOMPARE(entries(routes), (QStringList{"Route_18", "Route_17"}));
  QCOMPARE(routes->currentRow(), 0);
  QCOMPARE(child<QLabel>("group_heading_1")->text(), QStringLiteral("MG_1 [ 2 ] "));
  QCOMPARE(entries(child<QListWidget>("group_list_1")), (QStringList{"Mach_1", "Mach_2"}));
  // A group the selected route does not use still shows its heading, with a count of 0.
  QCOMPARE(child<QLabel>("group_heading_10")->text(), QStringLiteral("MG_10 [ 0 ] "));
  testing::save_screenshot(&w, QStringLiteral("input_data_orders"));
}

void InputDataWindowTest::machine_groups_text_follows_the_ticks() {
  // In this shop only MG_1, with 12 machines, and MG_5, with one, are not empty.
  open(testing::groups_one_and_five_shop(), false);
  auto* checks = child<QListWidget>("group_checks");
  auto* text = child<QPlainTextEdit>("group_text");
  const auto ticked = [checks] {
    QStringList names;
    for (int i = 0; i < checks->count(); ++i) {
      if (checks->item(i)->checkState() == Qt::Checked) names << checks->item(i)->text();
    }
    return names;
  };
  QCOMPARE(ticked().size(), 10);

  button("unselect_all")->click();
  QCOMPARE(ticked(), QStringList{});
  // Only the two rule lines remain, which makes one line break.
  QCOMPARE(text->toPlainText().count(QLatin1Char('\n')), 1);  // the two rule lines only

  button("select_not_empty")->click();
  QCOMPARE(ticked(), (QStringList{"MG_1", "MG_5"}));
  // Machine numbers run ten to a line, so MG1's twelve machines take two lines.
  QCOMPARE(text->toPlainText(),
           QStringLiteral("________________________________MG_M________________________________\n"
                          "MG1 [ 12 ] \n"
                          "              ->   1   2   3   4   5   6   7   8   9   10\n"
                          "              ->   11   12\n"
                          "MG5 [ 1 ] \n"
                          "              ->   13\n") +
               QString(70, QLatin1Char('_')));

  // A click in the check list refreshes the text too.
  checks->item(2)->setCheckState(Qt::Checked);
  QVERIFY(text->toPlainText().contains(QStringLiteral("MG3 [ 0 ] ")));

  button("select_all")->click();
  QCOMPARE(ticked().size(), 10);
  QVERIFY(text->toPlainText().contains(QStringLiteral("MG10 [ 0 ] ")));

  // The ticks stay for the next showing; the text goes with the window.
  button("unselect_all")->click();
  // Closing empties the text, while the ticks survive into the next show().
  window().close();
  QVERIFY(text->toPlainText().isEmpty());
  window().show();
  QCOMPARE(ticked(), QStringList{});
}

void InputDataWindowTest::a_group_without_machines_empties_the_machine_view() {
  open(testing::kViewShop, true);
  select_machine(1, QStringLiteral("Mach_1"));
  // Entry 3 is MG_3, which in this shop has no machines.
  child<QComboBox>("machine_group_selector")->setCurrentIndex(3);
  QCOMPARE(child<QComboBox>("machine_selector")->count(), 0);
  QCOMPARE(child<QLabel>("machine_status")->text(), QStringLiteral("No Machines in MG_3"));
  for (const char* field :
       {"machine_group", "start_step", "end_step", "speed", "engaged", "setup_types"}) {
    QVERIFY2(edit(field)->text().isEmpty(), field);
  }
  QCOMPARE(child<QListWidget>("calendar")->count(), 0);
  QCOMPARE(child<QListWidget>("setups")->count(), 0);
  // Nothing to modify without a machine.
  QVERIFY(!edit("new_speed")->isVisible());
  QVERIFY(!child<QGroupBox>("modify_calendar")->isVisible());
  // With no machine selected these buttons do nothing, not even show a message.
  button("set_speed")->click();
  button("add_interval")->click();
  QVERIFY(ui_->messages.empty());

  // No orders of a type: the order view empties.
  window().pages()->setCurrentIndex(2);
  // Entry 2 is Exe_2, which no order has.
  child<QComboBox>("type_selector")->setCurrentIndex(2);
  QCOMPARE(child<QLabel>("order_status")->text(), QStringLiteral(" No Orders with Exe_2!"));
  QVERIFY(edit("exe_type")->text().isEmpty());
  QVERIFY(edit("cet")->text().isEmpty());
  QCOMPARE(child<QListWidget>("routes")->count(), 0);
  QVERIFY(!child<QListWidget>("routes")->isEnabled());
  // With no order, all ten group lists are empty, disabled and headed with a count of 0.
  for (int g = 1; g <= 10; ++g) {
    auto* list = window().findChild<QListWidget*>(QStringLiteral("group_list_%1").arg(g));
    QCOMPARE(list->count(), 0);
    QVERIFY(!list->isEnabled());
    QCOMPARE(window().findChild<QLabel*>(QStringLiteral("group_heading_%1").arg(g))->text(),
             QStringLiteral("MG_%1 [ 0 ] ").arg(g));
  }
  QVERIFY(!button("set_start")->isEnabled());
}

void InputDataWindowTest::setup_list_and_virtual_machine() {
  // A machine of speed 0 has no calendar and setups to show and nothing to
  // modify.
  problem_ = read(testing::kViewShop);
  // Machines are indexed by their number, so this zeroes the speed of Mach_4, which sits in MG_5.
  // It is done before show() so the window reads the changed value.
  problem_.Machines[4].Speed = 0;
  window().set_modification_mode(true);
  window().show();
  select_machine(5, QStringLiteral("Mach_4"));
  QCOMPARE(edit("speed")->text(), QStringLiteral("0"));
  QCOMPARE(entries(child<QListWidget>("calendar")), QStringList{"Virtual machine!"});
  QCOMPARE(entries(child<QListWidget>("setups")), QStringList{"Virtual machine!"});
  QVERIFY(!edit("new_speed")->isVisible());
  QVERIFY(!button("set_speed")->isVisible());
  QVERIFY(!child<QGroupBox>("modify_calendar")->isVisible());
  // A machine with a speed shows the modify controls again.
  select_machine(1, QStringLiteral("Mach_2"));
  QVERIFY(edit("new_speed")->isVisible());
  window().close();

  // One setup type: no pair of different types, an empty list.
  open(testing::groups_one_and_five_shop(), false);
  select_machine(0, QStringLiteral("Mach_1"));
  QCOMPARE(edit("setup_types")->text(), QStringLiteral("1"));
  QCOMPARE(child<QListWidget>("setups")->count(), 0);
  QCOMPARE(child<QListWidget>("calendar")->count(), 1);
}

void InputDataWindowTest::quick_show_jumps_through_both_selectors() {
  open(testing::kViewShop, false);
  window().pages()->setCurrentIndex(1);
  // Machine 7 is in MG_10, which has five machines; the jump sets both selectors and clears the
  // edit.
  edit("quick_machine")->setText(QStringLiteral("7"));
  button("quick_machine_show")->click();
  QCOMPARE(child<QComboBox>("machine_group_selector")->currentText(), QStringLiteral("MG_10"));
  QCOMPARE(child<QComboBox>("machine_selector")->currentText(), QStringLiteral("Mach_7"));
  QCOMPARE(child<QLabel>("machine_status")->text(), QStringLiteral("5 Machines in MG_10"));
  QCOMPARE(edit("machine_group")->text(), QStringLiteral("MG_10"));
  QVERIFY(edit("quick_machine")->text().isEmpty());
  // An empty edit jumps nowhere.
  button("quick_machine_show")->click();
  QCOMPARE(child<QComboBox>("machine_selector")->currentText(), QStringLiteral("Mach_7"));

  window().pages()->setCurrentIndex(2);
  edit("quick_order")->setText(QStringLiteral("2"));
  button("quick_order_show")->click();
  QCOMPARE(child<QComboBox>("type_selector")->currentText(), QStringLiteral("Exe_10"));
  QCOMPARE(child<QComboBox>("order_selector")->currentText(), QStringLiteral("Order_2"));
  QCOMPARE(child<QLabel>("order_status")->text(), QStringLiteral("1 Orders with Exe_10!"));
  QCOMPARE(edit("exe_type")->text(), QStringLiteral("Exe_10"));
  QVERIFY(edit("quick_order")->text().isEmpty());
}

void InputDataWindowTest::edit_filters_empty_invalid_text_data() {
  QTest::addColumn<QString>("edit");
  // Typing passes each intermediate text through the filter; setText passes only the final one.
  QTest::addColumn<bool>("keys");  // typed key by key, else pasted at once
  QTest::addColumn<QString>("text");
  QTest::addColumn<QString>("kept");
  // Rows are named after the edit, the input mode and the text, for example "new_speed typed
  // '1a'".
  const auto row = [](const char* e, bool keys, const char* text, const char* kept) {
    QTest::addRow("%s %s '%s'", e, keys ? "typed" : "pasted", text) << e << keys << text << kept;
  };
  for (const char* e : {"quick_machine", "quick_order", "new_speed", "interval_start",
                        "interval_end", "new_start", "new_end"}) {
    // Letters, signs and spaces are never kept, typed or pasted.
    row(e, true, "1a", "");
    row(e, true, "x", "");
    row(e, true, "2", "2");
    row(e, false, "-1", "");
    row(e, false, " 2", "");
  }
  // Each change is filtered: after the letter is emptied the next digit stays.
  row("new_end", true, "1a2", "2");
  // kViewShop has 9 machines and 3 orders.
  row("quick_machine", false, "9", "9");
  row("quick_machine", false, "10", "");
  row("quick_machine", false, "0", "");
  // Order numbers 1 to 3.
  row("quick_order", false, "3", "3");
  row("quick_order", false, "4", "");
  // Speeds 1 to 1000.
  row("new_speed", false, "1000", "1000");
  row("new_speed", false, "1001", "");
  row("new_speed", false, "0", "");
  // Interval starts 0 to 32000; interval ends 1 to 32000, so an end of 0 is dropped.
  row("interval_start", false, "0", "0");
  row("interval_start", false, "32000", "32000");
  row("interval_start", false, "32001", "");
  row("interval_end", false, "0", "");
  row("interval_end", false, "32000", "32000");
  row("interval_end", false, "32001", "");
  // Order start and end times 0 to 32000; a number too long for the range is dropped as well.
  row("new_start", false, "0", "0");
  row("new_start", false, "32001", "");
  row("new_end", false, "0", "0");
  row("new_end", false, "32000", "32000");
  row("new_end", false, "99999999999", "");
}

void InputDataWindowTest::edit_filters_empty_invalid_text() {
  QFETCH(QString, edit);
  QFETCH(bool, keys);
  QFETCH(QString, text);
  QFETCH(QString, kept);
  open(testing::kViewShop, true);
  auto* e = window().findChild<QLineEdit*>(edit);
  QVERIFY(e != nullptr);
  // Order edits sit on the orders tab (2), the others on the machines tab (1); the edit must be
  // visible there in modification mode.
  const bool on_orders = edit == "quick_order" || edit == "new_start" || edit == "new_end";
  window().pages()->setCurrentIndex(on_orders ? 2 : 1);
  QVERIFY(e->isVisible());
  // Cleared first so the edit starts empty before typing or pasting.
  e->clear();
  if (keys) {
    QTest::keyClicks(e, text);
  } else {
    e->setText(text);
  }
  QCOMPARE(e->text(), kept);
}

void InputDataWindowTest::modification_controls_only_in_modification_mode() {
  // In browsing mode no modify control on either tab is visible.
  open(testing::kViewShop, false);
  select_machine(1, QStringLiteral("Mach_1"));
  for (const char* name : {"new_speed", "interval_start", "interval_end"}) {
    QVERIFY2(!edit(name)->isVisible(), name);
  }
  QVERIFY(!button("set_speed")->isVisible());
  QVERIFY(!child<QGroupBox>("modify_calendar")->isVisible());
  select_order(0, QStringLiteral("Order_1"));
  for (const char* name : {"new_start", "new_end", "set_start", "set_end"}) {
    QVERIFY2(!child<QWidget>(name)->isVisible(), name);
  }
  window().close();

  // The mode is switched while the window is closed and takes effect at the next show().
  window().set_modification_mode(true);
  window().show();
  select_machine(1, QStringLiteral("Mach_1"));
  QVERIFY(edit("new_speed")->isVisible());
  QVERIFY(button("set_speed")->isVisible());
  QVERIFY(child<QGroupBox>("modify_calendar")->isVisible());
  QCOMPARE(child<QGroupBox>("modify_calendar")->title(), QStringLiteral("Modify Calandar"));
  QCOMPARE(child<QLabel>("selected_interval")->text(), QStringLiteral("No item selected!"));
  select_order(0, QStringLiteral("Order_1"));
  for (const char* name : {"new_start", "new_end", "set_start", "set_end"}) {
    QVERIFY2(child<QWidget>(name)->isVisible(), name);
  }
  testing::save_screenshot(&window(), QStringLiteral("input_data_orders_modifying"));
  select_machine(1, QStringLiteral("Mach_1"));
  testing::save_screenshot(&window(), QStringLiteral("input_data_machines_modifying"));
}

void InputDataWindowTest::new_speed() {
  open(testing::kViewShop, true);
  select_machine(0, QStringLiteral("Mach_2"));
  QLineEdit* speed = edit("new_speed");
  // Empty (an out-of-range value was emptied by the filter): the message,
  // the current speed back in the edit, and the focus there.
  button("set_speed")->click();
  QCOMPARE(ui_->messages,
           std::vector<std::string>{
               " The value of the speed field is out of the range! It must be in [1 - 1000]."});
  QCOMPARE(speed->text(), QStringLiteral("20"));
  QVERIFY(speed->hasFocus());
  QCOMPARE(problem_.Machines[2].Speed, 20);

  // A valid speed goes into problem_.Machines[2] and the read-only speed field, with no new
  // message.
  speed->setText(QStringLiteral("250"));
  button("set_speed")->click();
  QCOMPARE(ui_->messages.size(), 1u);
  QCOMPARE(problem_.Machines[2].Speed, 250);
  QCOMPARE(edit("speed")->text(), QStringLiteral("250"));
  // The edit shows the change at the next showing too.
  window().close();
  window().show();
  select_machine(0, QStringLiteral("Mach_2"));
  QCOMPARE(edit("speed")->text(), QStringLiteral("250"));
}

void InputDataWindowTest::calendar_add_and_delete() {
  open(testing::kViewShop, true);
  select_machine(0, QStringLiteral("Mach_1"));  // [0, 100]
  auto* calendar = child<QListWidget>("calendar");
  QLineEdit* start = edit("interval_start");
  QLineEdit* end = edit("interval_end");
  const auto add = [&](const char* st, const char* et) {
    start->setText(QString::fromLatin1(st));
    end->setText(QString::fromLatin1(et));
    button("add_interval")->click();
  };

  // Delete with nothing selected only gives a message.
  button("delete_interval")->click();
  QCOMPARE(ui_->messages.back(), std::string("There is no selected item!"));
  click(calendar, 0);
  QCOMPARE(child<QLabel>("selected_interval")->text(), QStringLiteral(" [ 0 , 100 ] "));
  // The last calendar element cannot be deleted.
  button("delete_interval")->click();
  QCOMPARE(ui_->messages.back(),
           std::string("Machine has only one calendar element. It can not be deleted!"));
  QCOMPARE(problem_.Machines[1].N_Cal, 1);

  // Touching [0, 100] counts as overlapping.
  button("set_speed")->setFocus();
  // 100 to 200 touches the end of [0, 100] and is rejected as an overlap.
  add("100", "200");
  QCOMPARE(ui_->messages.back(), kOverlap);
  QVERIFY(start->hasFocus());
  add("300", "300");
  QCOMPARE(ui_->messages.back(), kZeroLength);
  add("300", "");
  QCOMPARE(ui_->messages.back(), kMissing);
  add("", "400");
  QCOMPARE(ui_->messages.back(), kMissing);
  // Two delete messages and four rejected adds, with the calendar still at one interval.
  QCOMPARE(ui_->messages.size(), 6u);
  QCOMPARE(problem_.Machines[1].N_Cal, 1);
  QCOMPARE(calendar->count(), 1);

  // Accepted: the interval is appended, both edits are cleared and the selection label is reset.
  add("150", "250");
  QCOMPARE(ui_->messages.size(), 6u);
  QCOMPARE(entries(calendar), (QStringList{" [ 0 , 100 ] ", " [ 150 , 250 ] "}));
  QVERIFY(start->text().isEmpty());
  QVERIFY(end->text().isEmpty());
  QCOMPARE(child<QLabel>("selected_interval")->text(), QStringLiteral("No item selected!"));

  click(calendar, 0);
  // Deleting the first interval leaves [150, 250]; the calendar is indexed from 1, so it now sits
  // at index 1.
  button("delete_interval")->click();
  QCOMPARE(ui_->messages.size(), 6u);
  QCOMPARE(entries(calendar), QStringList{" [ 150 , 250 ] "});
  QCOMPARE(problem_.Machines[1].calendar[1].ST, 150);

  // Inside [0, 500] overlaps as well.
  select_machine(0, QStringLiteral("Mach_2"));
  add("100", "200");
  QCOMPARE(ui_->messages.back(), kOverlap);
  QCOMPARE(problem_.Machines[2].N_Cal, 1);
}

void InputDataWindowTest::new_order_times() {
  open(testing::kViewShop, true);
  select_order(0, QStringLiteral("Order_1"));  // CST 100, CET 500
  QLineEdit* start = edit("new_start");
  QLineEdit* end = edit("new_end");
  const std::string start_range =
      " The value of the start time field is out of the range! It must be in [0 - 32000].";
  const std::string end_range =
      " The value of the end time field is out of the range! It must be in [0 - 32000].";

  // The start must be strictly below CET, so 500 is rejected; the text stays and the focus goes to
  // the edit.
  start->setText(QStringLiteral("500"));  // equal to CET
  button("set_start")->click();
  QCOMPARE(ui_->messages.back(),
           std::string(" The Constraint Start Time has to be smaller then Constraint End Time."));
  QVERIFY(start->hasFocus());
  QCOMPARE(start->text(), QStringLiteral("500"));
  // Likewise the end must be strictly above CST, so 100 is rejected.
  end->setText(QStringLiteral("100"));  // equal to CST
  button("set_end")->click();
  QCOMPARE(ui_->messages.back(),
           std::string(" The Constraint End Time has to be larger than Constraint Start Time."));
  QVERIFY(end->hasFocus());
  QCOMPARE(problem_.Orders[1].CST, 100);
  QCOMPARE(problem_.Orders[1].CET, 500);
  QCOMPARE(edit("cst")->text(), QStringLiteral("100"));
  QCOMPARE(edit("cet")->text(), QStringLiteral("500"));

  // An empty edit gives the range message and refills the edit with the current value, here 100
  // for the start and 500 for the end.
  start->clear();
  button("set_start")->click();
  QCOMPARE(ui_->messages.back(), start_range);
  QCOMPARE(start->text(), QStringLiteral("100"));
  QVERIFY(start->hasFocus());
  end->clear();
  button("set_end")->click();
  QCOMPARE(ui_->messages.back(), end_range);
  QCOMPARE(end->text(), QStringLiteral("500"));
  QVERIFY(end->hasFocus());
  QCOMPARE(ui_->messages.size(), 4u);

  // Valid times change CST and CET and the read-only fields, while file_CST keeps the value read
  // from the file.
  start->setText(QStringLiteral("200"));
  button("set_start")->click();
  end->setText(QStringLiteral("700"));
  button("set_end")->click();
  QCOMPARE(ui_->messages.size(), 4u);
  QCOMPARE(problem_.Orders[1].CST, 200);
  QCOMPARE(problem_.Orders[1].CET, 700);
  QCOMPARE(problem_.Orders[1].file_CST, 100);
  QCOMPARE(edit("cst")->text(), QStringLiteral("200"));
  QCOMPARE(edit("cet")->text(), QStringLiteral("700"));
}

void InputDataWindowTest::a_route_enables_only_its_groups() {
  open(testing::kViewShop, false);
  select_order(0, QStringLiteral("Order_1"));
  const auto enabled = [this] {
    QList<int> groups;
    for (int g = 1; g <= 10; ++g) {
      if (window().findChild<QListWidget*>(QStringLiteral("group_list_%1").arg(g))->isEnabled()) {
        groups << g;
      }
    }
    return groups;
  };
  // Enabled and disabled group lists differ in their base colour.
  auto* group1 = child<QListWidget>("group_list_1");
  // Route 18 (MG_5) comes first: the list runs from the last route to the first.
  QCOMPARE(enabled(), QList<int>{5});
  QVERIFY(group1->palette().color(QPalette::Base) !=
          child<QListWidget>("group_list_5")->palette().color(QPalette::Base));

  // Route_17 uses MG_1 and MG_2.
  click(child<QListWidget>("routes"), 1);  // Route_17: MG_1 MG_2
  QCOMPARE(enabled(), (QList<int>{1, 2}));
  click(group1, 1);
  QVERIFY(group1->item(1)->isSelected());
  // Switching routes clears the selection in the group lists.
  click(child<QListWidget>("routes"), 0);
  QCOMPARE(enabled(), QList<int>{5});
  QVERIFY(group1->selectedItems().isEmpty());
  testing::save_screenshot(&window(), QStringLiteral("input_data_orders_route"));
}

void InputDataWindowTest::group_ten_list_expands_and_restores() {
  // A short list already shows everything: a double click hides nothing.
  open(testing::kViewShop, false);
  // Entry 10 is Exe_10; Order_2's group-10 list has five entries.
  select_order(10, QStringLiteral("Order_2"));
  OrdersTab* tab = window().orders_tab();
  auto* list = child<QListWidget>("group_list_10");
  auto* other = child<QListWidget>("group_list_1");
  QVERIFY(list->isEnabled());
  QCOMPARE(list->count(), 5);
  const auto double_click = [list] { QTest::mouseDClick(list->viewport(), Qt::LeftButton); };
  const int short_height = list->height();
  // Six rows fit in the short list, so it already shows all five entries and a double click
  // neither expands it nor hides the other lists.
  QVERIFY(6 * list->sizeHintForRow(0) <= short_height);
  double_click();
  QVERIFY(!tab->expanded());
  QVERIFY(other->isVisible());
  QCOMPARE(list->height(), short_height);
  window().close();

  // A group-10 list of 200 entries, long enough to expand.
  open(testing::group_ten_shop(200), false);
  select_order(0, QStringLiteral("Order_1"));
  QVERIFY(list->isEnabled());
  const int normal = list->height();
  double_click();
  QVERIFY(tab->expanded());
  QVERIFY(!other->isVisible());
  // The height changes over time, hence QTRY_VERIFY; it never grows past the tab.
  QTRY_VERIFY(list->height() > normal);
  QVERIFY(list->height() <= tab->height());
  testing::save_screenshot(&window(), QStringLiteral("input_data_orders_group_10_expanded"));
  double_click();
  QVERIFY(!tab->expanded());
  QVERIFY(other->isVisible());

  // Leaving the list restores it.
  double_click();
  QVERIFY(tab->expanded());
  // Moving focus away from the list collapses it.
  child<QListWidget>("routes")->setFocus(Qt::TabFocusReason);
  QVERIFY(!tab->expanded());
  QVERIFY(other->isVisible());

  // So does a right click on the tab.
  double_click();
  QVERIFY(tab->expanded());
  // A context menu event on the tab collapses it as well, and the height returns to normal.
  QContextMenuEvent right(QContextMenuEvent::Mouse, QPoint(5, 5), tab->mapToGlobal(QPoint(5, 5)));
  QApplication::sendEvent(tab, &right);
  QVERIFY(!tab->expanded());
  QVERIFY(other->isVisible());
  QTRY_COMPARE(list->height(), normal);

  // And a new showing starts at the normal size.
  double_click();
  QVERIFY(tab->expanded());
  // Closing while expanded leaves the tab collapsed at the next show().
  window().close();
  window().show();
  QVERIFY(!tab->expanded());
}

void InputDataWindowTest::a_long_group_ten_list_grows_to_the_tab_less_three_items() {
  open(testing::group_ten_shop(200), false);
  select_order(0, QStringLiteral("Order_1"));
  OrdersTab* tab = window().orders_tab();
  auto* list = child<QListWidget>("group_list_10");
  QCOMPARE(list->count(), 200);
  const int normal = list->height();
  const int item = list->sizeHintForRow(0);
  QTest::mouseDClick(list->viewport(), Qt::LeftButton);
  QVERIFY(tab->expanded());
  QTRY_VERIFY(list->height() > normal);
  // Expanded, the list leaves room for three to four items of the tab's height.
  QVERIFY(list->height() <= tab->height() - 3 * item);
  QVERIFY(list->height() >= tab->height() - 4 * item);
  // Its heading and the list stay inside the tab.
  QTRY_VERIFY(tab->rect().contains(QRect(list->mapTo(tab, QPoint(0, 0)), list->size())));
  QVERIFY(child<QLabel>("group_heading_10")->isVisible());
  testing::save_screenshot(&window(), QStringLiteral("input_data_orders_group_10_long"));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton);
  QTRY_COMPARE(list->height(), normal);

  // A list that fits the tab gets its entries and one more line.
  window().close();
  open(testing::group_ten_shop(25), false);
  select_order(0, QStringLiteral("Order_1"));
  QTest::mouseDClick(list->viewport(), Qt::LeftButton);
  // 25 entries fit the tab, so the list should grow to 26 rows; when that is no taller than its
  // normal height, no change is expected.
  const int wanted = 26 * list->sizeHintForRow(0);
  if (wanted > normal) QTRY_COMPARE(list->height(), wanted);
}

void InputDataWindowTest::entry_points_switch_the_mode() {
  problem_ = read(testing::kViewShop);
  bool modifying_inside = true;
  bool speed_edit_visible = true;
  // exec_browsing() blocks in its own loop, so this zero timer runs inside it, records the mode
  // and the speed edit's visibility, then closes the window.
  QTimer::singleShot(0, [&] {
    modifying_inside = window().modification_mode();
    window().pages()->setCurrentIndex(1);
    speed_edit_visible = edit("new_speed")->isVisible();
    window().close();
  });
  window().exec_browsing();
  QVERIFY(!modifying_inside);
  QVERIFY(!speed_edit_visible);

  QTimer::singleShot(0, [&] {
    modifying_inside = window().modification_mode();
    window().pages()->setCurrentIndex(1);
    speed_edit_visible = edit("new_speed")->isVisible();
    window().close();
  });
  window().exec_modifying();
  QVERIFY(modifying_inside);
  QVERIFY(speed_edit_visible);
  // After exec_modifying() returns, the window is back in browsing mode.
  QVERIFY(!window().modification_mode());
}

// The scheduler window's "Close" releases the problem while the results
// window, which opens this one, may stay: nothing may reach for records.
void InputDataWindowTest::a_released_problem_shows_empty_views() {
  problem_ = read(testing::kViewShop);
  // With the problem released there are no machines or orders: the selectors are empty, "1" is
  // dropped from the quick-machine edit, and the buttons do nothing, not even show a message.
  problem_.release_problem();
  window().set_modification_mode(true);
  window().show();
  QCOMPARE(child<QComboBox>("machine_selector")->count(), 0);
  QCOMPARE(child<QLabel>("machine_status")->text(), QStringLiteral("No Machines in All"));
  QCOMPARE(child<QComboBox>("order_selector")->count(), 0);
  QCOMPARE(child<QLabel>("order_status")->text(), QStringLiteral(" No Orders with All!"));
  edit("quick_machine")->setText(QStringLiteral("1"));
  QVERIFY(edit("quick_machine")->text().isEmpty());
  button("select_not_empty")->click();
  button("set_start")->click();
  QVERIFY(ui_->messages.empty());
}

}  // namespace vema

// One test executable per window, with its own QApplication.
QTEST_MAIN(vema::InputDataWindowTest)
#include "input_data_window_test.moc"
