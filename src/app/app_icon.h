// The program's icon, data/vema-scheduler.svg built in as a resource: the
// windows' icon and the About box's logo. The desktop's menu shows the same
// drawing, installed beside the desktop entry.
#pragma once

#include <QIcon>
#include <QPixmap>

namespace vema {

// The icon drawn into a square of size x size pixels.
QPixmap application_logo(int size);

// The icon in the sizes window managers and task bars ask for.
QIcon application_icon();

}  // namespace vema
