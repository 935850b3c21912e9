#include "widgets/QBButton.h"
