// Placeholder until the data cache device is built.
#include "formatname.h"

extern "C" {
bool formatname_sensor_data_exist(void) noexcept { return false; }
bool formatname_sensor_data_limits_exist(void) noexcept { return false; }
bool formatname_sensor_optics_exist(void) noexcept { return false; }
bool formatname_sensor_optics_lens_name_exist(void) noexcept { return false; }
int format_camera_info(char *buf, int size, bool *, sensor_data_record *, bool *, sensor_limits_record *, unsigned int, char) noexcept { if (buf && size > 0) buf[0] = 0; return 0; }
int format_optic_info(char *buf, int size, bool *, optics_record *, char) noexcept { if (buf && size > 0) buf[0] = 0; return 0; }
}
