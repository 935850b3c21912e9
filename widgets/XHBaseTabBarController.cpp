#include "widgets/XHBaseTabBarController.h"
