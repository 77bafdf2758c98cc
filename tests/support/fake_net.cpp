// Placeholder until the fake network identity is built.
#include "interpose.h"
namespace fnt {
bool fake_net_ioctl(int, unsigned long, void *, int *) { return false; }
}
