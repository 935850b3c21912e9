#include "forum/QBLunTanPostViewController.h"

std::shared_ptr<QBLunTanPostViewController> QBLunTanPostViewController::initWithNibName(const std::string& nibName) {
    return pf::ViewController::fromLayout<QBLunTanPostViewController>(nibName);
}
