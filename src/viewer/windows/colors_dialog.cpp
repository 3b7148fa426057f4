/*
 * Builds and runs the modal "Colors" dialog: one button and one swatch per chart colour, a
 * "Default" button, an editable scheme-name box with "Save As" and "Delete", and "OK" / "Cancel".
 * Each button hands its action to the ColourSchemes member and then calls sync, which repaints the
 * swatches and refills the name box from that member's state, so the widgets show the schemes
 * rather than keep state of their own. run reads the colour file before showing the dialog and
 * writes it after it closes, whatever the result. "OK" passes the shared chart colours to
 * schemes_.ok, and any other close passes them to schemes_.cancel.
 */
#include "viewer/windows/colors_dialog.h"

#include <QColorDialog>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "common/user_files.h"
#include "common/user_interface.h"
#include "common/windows/controls.h"
#include "common/windows/window_frame.h"
#include "search/process_state.h"
#include "viewer/windows/painting/chart_look.h"

namespace vema {

namespace {

// Listed in ChartColour order, so the index k is at once the colour, the grid row and the swatch
// slot; each text also names its swatch and titles its picker.
constexpr const char* kButtonTexts[kChartColourCount] = {"Setup", "Intime", "Late",
                                                         "Constraint window", "Planned window"};

// Packs a colour as 0x00BBGGRR, the form ColourPicker uses, with red in the low byte: red 255,
// green 128, blue 0 gives 0x0080FF (33023).
int value_of(const QColor& c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }

}  // namespace

ColorsDialog::ColorsDialog(ChartColours& colours, ProcessState& state, UserInterface& ui,
                           QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      colours_(colours),
      state_(state),
      ui_(ui),
      main_window_(main_window),
      schemes_(colours) {
  setObjectName(QStringLiteral("colors_dialog"));
  setWindowTitle(QStringLiteral("Colors"));
  // A cancelled QColorDialog returns an invalid colour, which becomes no value, so choose leaves
  // the colour as it was; tests replace this picker through set_colour_picker.
  picker_ = [this](int current, const QString& title) -> std::optional<int> {
    const QColor chosen = QColorDialog::getColor(qcolor_of(current), this, title);
    if (!chosen.isValid()) return std::nullopt;
    return value_of(chosen);
  };

  auto* colours_panel = new QGroupBox(QStringLiteral(" Colors"), this);
  auto* grid = new QGridLayout(colours_panel);
  grid->setVerticalSpacing(4);
  for (int k = 0; k < kChartColourCount; ++k) {
    const auto c = static_cast<ChartColour>(k);
    auto* b = make_button(kButtonTexts[k], colours_panel);
    auto* swatch = new QLabel(colours_panel);
    swatch->setObjectName(QString::fromLatin1(kButtonTexts[k]) + QStringLiteral(" swatch"));
    swatch->setFixedSize(64, 22);
    swatch->setFrameShape(QFrame::Box);
    swatch->setAutoFillBackground(true);
    swatches_[static_cast<size_t>(k)] = swatch;
    grid->addWidget(b, k, 0);
    grid->addWidget(swatch, k, 1);
    const QString title = QString::fromLatin1(kButtonTexts[k]);
    // c and title are captured by value, so each button keeps its own colour and picker title
    // after the loop ends.
    connect(b, &QPushButton::clicked, this, [this, c, title] { choose(c, title); });
  }
  auto* defaults = make_button("Default", colours_panel);
  grid->addWidget(defaults, kChartColourCount, 0, 1, 2);

  auto* schemes_panel = new QGroupBox(QStringLiteral("Color Schemes"), this);
  names_ = new QComboBox(schemes_panel);
  names_->setObjectName(QStringLiteral("scheme_names"));
  names_->setEditable(true);
  // NoInsert keeps Enter from adding the typed text as an item; the list is filled only by sync
  // from the schemes' names.
  names_->setInsertPolicy(QComboBox::NoInsert);
  names_->setCompleter(nullptr);  // a typed name stays as typed
  names_->setMinimumContentsLength(16);
  auto* save_as = make_button("Save As", schemes_panel);
  auto* remove = make_button("Delete", schemes_panel);
  auto* scheme_layout = new QVBoxLayout(schemes_panel);
  scheme_layout->addWidget(names_);
  auto* scheme_buttons = new QHBoxLayout;
  scheme_buttons->addWidget(save_as);
  scheme_buttons->addWidget(remove);
  scheme_layout->addLayout(scheme_buttons);

  auto* ok = make_button("OK", this);
  auto* cancel = make_button("Cancel", this);
  auto* closing = new QHBoxLayout;
  closing->addStretch(1);
  closing->addWidget(ok);
  closing->addWidget(cancel);
  auto* right = new QVBoxLayout;
  right->addWidget(schemes_panel);
  right->addStretch(1);
  right->addLayout(closing);
  auto* layout = new QHBoxLayout(this);
  layout->addWidget(colours_panel);
  layout->addLayout(right);
  // SetFixedSize holds the dialog at its layout's size hint, matching the fixed-size window hint
  // given to QDialog.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(defaults, &QPushButton::clicked, this, [this] {
    schemes_.set_defaults(colours_);
    sync();
  });
  // activated fires only on a choice by the planner, not on setCurrentIndex, and sync blocks the
  // box's signals while refilling, so rebuilding the list never re-enters pick.
  connect(names_, &QComboBox::activated, this, [this](int index) {
    schemes_.pick(index, ui_);
    sync();
  });
  // Typed text goes to the schemes without a sync, because sync clears the box and resets its edit
  // text, which would disturb typing on every keystroke.
  connect(names_, &QComboBox::editTextChanged, this,
          [this](const QString& text) { schemes_.set_name_text(text.toStdString()); });
  connect(save_as, &QPushButton::clicked, this, [this] {
    schemes_.save_as(ui_);
    sync();
  });
  connect(remove, &QPushButton::clicked, this, [this] {
    schemes_.remove(ui_);
    sync();
  });
  connect(ok, &QPushButton::clicked, this, [this] {
    schemes_.ok(colours_);
    accept();
  });
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  // Fills the swatches and names once, so the dialog agrees with the schemes even before run is
  // first called.
  sync();
}

int ColorsDialog::run() {
  // The file's place is worked out again on each run; announced_ lives on across runs and is
  // handed to announce_colour_file with it.
  place_ = colour_file_place(state_.program_folder, user_data_folder());
  announce_colour_file(place_, announced_, ui_);
  schemes_.show(read_colour_file(place_), ui_);
  sync();
  adjustSize();
  centre_window(*this, main_window_);
  const int result = exec_owned(*this);
  // "Cancel", Escape and the close box all leave the chart colours as they
  // are; whichever way it closed, the file is written.
  if (result != QDialog::Accepted) schemes_.cancel(colours_);
  // Written after any cancel, so the file text comes from the schemes once the close has been
  // handled; discard and sync follow.
  write_colour_file(place_, schemes_.file_text(), ui_);
  schemes_.discard();
  sync();
  return result;
}

void ColorsDialog::choose(ChartColour c, const QString& title) {
  // The picker starts from the colour the schemes show for c, so repeated picks in one showing
  // build on each other.
  const std::optional<int> chosen = picker_(schemes_.swatches()[static_cast<size_t>(c)], title);
  if (!chosen) return;
  schemes_.choose_colour(c, *chosen);
  sync();
}

void ColorsDialog::sync() {
  for (int k = 0; k < kChartColourCount; ++k) {
    QLabel* swatch = swatches_[static_cast<size_t>(k)];
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, qcolor_of(schemes_.swatches()[static_cast<size_t>(k)]));
    swatch->setPalette(palette);
  }
  // Blocks the box's signals until sync returns, so clear, addItem and setEditText do not feed
  // passing texts back into set_name_text while the list is rebuilt.
  const QSignalBlocker quiet(names_);
  names_->clear();
  for (const std::string& name : schemes_.names()) names_->addItem(QString::fromStdString(name));
  names_->setCurrentIndex(schemes_.selected());
  // Set after the index, because setCurrentIndex replaces the edit text with the item's name; this
  // puts back the name text the schemes hold.
  names_->setEditText(QString::fromStdString(schemes_.name_text()));
}

QPushButton* ColorsDialog::button(const QString& text) const {
  return child_with_text<QPushButton>(*this, text);
}

}  // namespace vema
