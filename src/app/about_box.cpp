/*
 * Builds the fixed-size About dialog: a titled group with the logo beside the enlarged bold name
 * and a wrapped description, above a centred OK button that accepts the dialog. Every widget and
 * layout is parented to the dialog or its group, so they are deleted with it.
 */
#include "app/about_box.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/app_icon.h"

namespace vema {

AboutBox::AboutBox(QWidget* main_window) : QDialog(main_window) {
  setObjectName(QStringLiteral("about_box"));
  setWindowTitle(QStringLiteral("About VEMA Scheduler"));
  setFixedSize(480, 239);

  auto* group = new QGroupBox(QStringLiteral("Product Information"), this);
  auto* picture = new QLabel(group);
  picture->setPixmap(application_logo(72));
  auto* name = new QLabel(QStringLiteral("<b>VEMA Scheduler</b>"), group);
  QFont big = name->font();
  // The name's font is scaled from its current point size, so a 9-point default becomes 12.6
  // points.
  big.setPointSizeF(big.pointSizeF() * 1.4);
  name->setFont(big);
  auto* description = new QLabel(
      QStringLiteral("Scheduling and rescheduling of flexible flow shops by tabu search."), group);
  description->setWordWrap(true);
  auto* text = new QVBoxLayout;
  text->addWidget(name);
  text->addWidget(description);
  text->addStretch(1);
  auto* row = new QHBoxLayout(group);
  row->addWidget(picture, 0, Qt::AlignTop);
  row->addLayout(text, 1);

  auto* ok = new QPushButton(QStringLiteral("OK"), this);
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(group, 1);
  layout->addWidget(ok, 0, Qt::AlignHCenter);
}

}  // namespace vema
