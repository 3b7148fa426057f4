/*
 * Builds the "Problem Generator" dialog: one checked edit per field rule, laid out on a "Machine"
 * and an "Order" page, plus a "Generate" page that picks the method. A generation runs every
 * field's leaving check, reads the edits into a GeneratorParameters record, checks it again, then
 * calls generate_basic or generate_one_stage, which fill report_. "Generate and load" keeps the
 * written path and accepts the dialog, so the owner can collect it with take_file_to_load.
 */
#include "generator/windows/problem_generator_window.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <string_view>

#include "common/user_interface.h"
#include "common/windows/checked_field.h"
#include "common/windows/controls.h"
#include "common/windows/window_frame.h"
#include "generator/generator.h"
#include "search/process_state.h"

namespace vema {

namespace {

constexpr const char* kDeviationLabel = "Max. deviation:";
constexpr const char* kGenerated = "New data has been generated.";

// A deviation stands on the row of the average it belongs to.
bool is_deviation(const GeneratorFieldRule& rule) {
  // Relies on the label text alone, so this local constant must equal the label the rule table
  // gives every deviation field.
  return std::string_view(rule.label) == kDeviationLabel;
}

}  // namespace

ProblemGeneratorWindow::ProblemGeneratorWindow(const ProcessState& state, UserInterface& ui,
                                               Random& rng, QWidget* main_window)
    : QDialog(main_window, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                               Qt::WindowCloseButtonHint),
      state_(state),
      ui_(ui),
      rng_(rng) {
  setObjectName(QStringLiteral("problem_generator_window"));
  setWindowTitle(QStringLiteral("Problem Generator"));

  // The edits are created here, parented to the dialog and stored by field value, before any page
  // exists. make_parameter_page later takes them from fields_ and reparents them.
  for (const GeneratorFieldRule& rule : generator_field_rules()) {
    const GeneratorField f = rule.field;
    auto* edit = new CheckedField(
        [f](const std::string& text) { return typed_field_text(f, text); },
        [f](const std::string& text) { return check_field_on_leaving(f, text); }, ui, this);
    edit->setObjectName(QString::fromLatin1(rule.option));
    edit->setText(qtext(default_field_text(f)));
    edit->setAlignment(Qt::AlignRight);
    edit->setFixedWidth(kNumberEditWidth);
    fields_[static_cast<size_t>(f)] = edit;
  }

  pages_ = new QTabWidget(this);
  pages_->setObjectName(QStringLiteral("pages"));

  auto* generate_page = new QWidget(pages_);
  type_ = new QComboBox(generate_page);
  type_->setObjectName(QStringLiteral("generation_type"));
  type_->addItems({QStringLiteral("Basic Method"), QStringLiteral("Spec: one machine")});
  // Index 0 is the basic method and index 1 the one-stage method, matching the order of addItems.
  // run_method and describe_type test the index against kOneMachine.
  type_->setCurrentIndex(kBasicMethod);
  generate_ = make_button("Generate", "generate", generate_page);
  generate_and_load_ = make_button("Generate and load", "generate_and_load", generate_page);
  generate_and_load_->setToolTip(
      QStringLiteral("Writes the problem, then loads it into the scheduler window"));
  type_->setMinimumWidth(type_->sizeHint().width() + 40);
  description_ = new QLabel(generate_page);
  description_->setObjectName(QStringLiteral("generation_description"));
  description_->setWordWrap(true);
  description_->setForegroundRole(QPalette::PlaceholderText);
  auto* type_row = new QHBoxLayout;
  type_row->addWidget(make_caption("Generation type:", type_, generate_page));
  type_row->addWidget(type_);
  type_row->addStretch(1);
  auto* generate_row = new QHBoxLayout;
  generate_row->addWidget(generate_);
  generate_row->addWidget(generate_and_load_);
  generate_row->addStretch(1);
  auto* generate_layout = new QVBoxLayout(generate_page);
  generate_layout->addLayout(type_row);
  generate_layout->addWidget(description_);
  generate_layout->addStretch(1);
  generate_layout->addLayout(generate_row);

  pages_->addTab(generate_page, QStringLiteral("Generate"));
  // Each page takes a contiguous range of the enum: the Machine page gets kSetupTypes through
  // kGapDeviation, and the Order page gets the rest. A new field must fall inside one of these
  // ranges to appear.
  pages_->addTab(make_parameter_page(GeneratorField::kSetupTypes, GeneratorField::kGapDeviation),
                 QStringLiteral("Machine"));
  pages_->addTab(
      make_parameter_page(GeneratorField::kOrdersAverage, GeneratorField::kMachineRequirements),
      QStringLiteral("Order"));
  pages_->setCurrentIndex(0);

  close_ = make_button("Close", "close", this);
  auto* bottom = new QHBoxLayout;
  bottom->addStretch(1);
  bottom->addWidget(close_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(bottom);
  layout->setSizeConstraint(QLayout::SetFixedSize);

  connect(type_, &QComboBox::currentIndexChanged, this, &ProblemGeneratorWindow::describe_type);
  // Connecting does not fire for the index already set, so the description is filled once here.
  describe_type();
  connect(generate_, &QPushButton::clicked, this, [this] { generate(); });
  connect(generate_and_load_, &QPushButton::clicked, this,
          &ProblemGeneratorWindow::generate_and_load);
  // Close rejects the dialog; only generate_and_load accepts it, after storing the path.
  connect(close_, &QPushButton::clicked, this, &ProblemGeneratorWindow::reject);
}

QWidget* ProblemGeneratorWindow::make_parameter_page(GeneratorField first, GeneratorField last) {
  auto* page = new QWidget(pages_);
  auto* grid = new QGridLayout(page);
  grid->setHorizontalSpacing(8);
  // Starts at -1 so the first field always opens row 0 and a deviation is placed only beside an
  // existing row. On the Machine page kSetupAverage and its deviation share row 1, kCalendarCount
  // and kFirstStartLimit stand alone on rows 4 and 5, and row 8 gets the stretch that keeps the
  // rows at the top.
  int row = -1;
  for (int i = static_cast<int>(first); i <= static_cast<int>(last); ++i) {
    const GeneratorFieldRule& rule = generator_field_rules()[static_cast<size_t>(i)];
    CheckedField* edit = fields_[static_cast<size_t>(i)];
    edit->setParent(page);
    if (is_deviation(rule) && row >= 0) {
      grid->addWidget(make_caption(rule.label, edit, page), row, 2, Qt::AlignRight);
      grid->addWidget(edit, row, 3);
      grid->addWidget(new QLabel(QStringLiteral("%"), page), row, 4);
    } else {
      ++row;
      grid->addWidget(make_caption(rule.label, edit, page), row, 0);
      grid->addWidget(edit, row, 1);
    }
  }
  grid->setColumnMinimumWidth(2, 110);
  grid->setRowStretch(row + 1, 1);
  return page;
}

void ProblemGeneratorWindow::describe_type() {
  description_->setText(
      type_->currentIndex() == kOneMachine
          ? QStringLiteral("One stage: every machine and every order on technology step 1 "
                           "only. The machine and order averages are taken exactly.")
          : QStringLiteral("Machines in all ten machine groups and orders of all ten "
                           "execution types, drawn around the averages of the \"Machine\" and "
                           "\"Order\" pages."));
}

void ProblemGeneratorWindow::showEvent(QShowEvent* event) {
  // Only shows the program asks for refit and recentre the dialog; spontaneous shows from the
  // window system, such as restoring it, keep its place.
  if (!event->spontaneous()) {
    adjustSize();
    centre_window(*this, nullptr);
  }
  QDialog::showEvent(event);
}

// Checks the fields in window order and stops at the first whose leaving check fails, switching to
// the page that holds it and focusing it. Returns true only when every field passes.
bool ProblemGeneratorWindow::fields_valid() {
  for (CheckedField* edit : fields_) {
    if (edit->check_on_leave()) continue;
    for (int page = 0; page < pages_->count(); ++page) {
      if (pages_->widget(page)->isAncestorOf(edit)) pages_->setCurrentIndex(page);
    }
    edit->setFocus(Qt::OtherFocusReason);
    return false;
  }
  return true;
}

// Starts from the defaults, but the rules cover all 24 fields, so every member is overwritten by
// its edit's value.
GeneratorParameters ProblemGeneratorWindow::parameters() const {
  GeneratorParameters p;
  for (const GeneratorFieldRule& rule : generator_field_rules()) {
    p.*rule.value = fields_[static_cast<size_t>(rule.field)]->value();
  }
  return p;
}

std::optional<int> ProblemGeneratorWindow::generate() {
  const std::optional<int> result = run_method();
  // Only a finished write gets this message; a refusal has already shown its reason, and a cancel
  // or a failed write show nothing here.
  if (result == kGenerateDone) ui_.message(kGenerated);
  return result;
}

std::optional<int> ProblemGeneratorWindow::run_method() {
  if (!fields_valid()) return std::nullopt;
  const GeneratorParameters p = parameters();
  // The fields' checks are the same rules; this holds unless a field was
  // changed without its checks.
  const std::vector<std::string> refused = validate_generator_parameters(p);
  if (!refused.empty()) {
    ui_.message(refused.front());
    return std::nullopt;
  }
  return type_->currentIndex() == kOneMachine
             ? generate_one_stage(p, rng_, ui_, state_.program_folder, &report_)
             : generate_basic(p, rng_, ui_, state_.program_folder, &report_);
}

void ProblemGeneratorWindow::generate_and_load() {
  // The scheduler window's status line says the problem is loaded; no
  // message box to click away first.
  if (run_method() != kGenerateDone) return;
  // A finished generation has filled report_ with the written path, which is kept until
  // take_file_to_load collects it.
  file_to_load_ = report_.path;
  accept();
}

std::optional<std::string> ProblemGeneratorWindow::take_file_to_load() {
  std::optional<std::string> file = std::move(file_to_load_);
  // A moved-from optional still holds a value, so it is reset to make a second call return no
  // file.
  file_to_load_.reset();
  return file;
}

}  // namespace vema
