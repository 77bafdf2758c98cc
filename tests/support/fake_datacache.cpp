// Placeholder until the fake data cache device is built.
#include "interpose.h"
namespace fnt {
bool fake_datacache_ioctl(int, unsigned long, void *, int *) { return false; }
}
