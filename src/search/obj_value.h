// The objective values of a schedule and their comparison under the
// priorities. The timing computes them, so they live with it in the
// schedule folder; the searches and everything above know them by this
// header as well.
#pragma once

#include "schedule/objectives.h"
