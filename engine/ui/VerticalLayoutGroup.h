#pragma once

// Declared with its siblings.
#include "engine/ui/HorizontalOrVerticalLayoutGroup.h"
