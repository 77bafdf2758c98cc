/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * A camera's text overlay: where the PTZ head points, its preset and the
 * time, written into the picture by GStreamer's textoverlay. The text
 * comes from a template, "#x #y #Z #P %H:%M:%S" by default, expanded
 * again whenever a frame starts a new second of wall-clock time: on the
 * pipeline's streaming thread, in a probe on textoverlay's video input,
 * just before the element draws that frame, so the text always belongs
 * to the frame it is drawn on. Each expansion asks the status cache for
 * the head's position afresh. An overlay's text is no file name: a slash
 * in it (a date as 04/01/2027) is wanted, so no name rules are set.
 *
 *   overlay [-t TEMPLATE] [-v VIDEO_SOURCE] [-N FRAMES] [-o FOLDER]
 *           [-W WIDTH] [-H HEIGHT] [-r FPS] [-S STATUS_FILE]
 *
 * Prints, for every frame drawn, its wall-clock time (SECONDS.MICROSECONDS)
 * and the text textoverlay drew it with, read back from the element, a tab
 * between them. -o writes every frame as FOLDER/frame_NNNNN.png. -S fills
 * the status cache stand-in from a file (demo/statuscache.txt), where the
 * overlay is built against it (a development machine; on a camera the
 * status cache service answers). -N 0 runs until SIGINT or SIGTERM.
 * Exit status 0, or 1 for bad arguments or a pipeline error.
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <glib-unix.h>
#include <gst/gst.h>

#include <formatname.h>
#ifdef OVERLAY_STATUS_FILE
#include <statuscache_control.h>
#endif

GST_DEBUG_CATEGORY_STATIC(overlay_category);
#define GST_CAT_DEFAULT overlay_category

struct overlay {
    const char *tmpl;
    formatname_context *ctx; /* the streaming thread's only */
    GstElement *pipeline;
    GstElement *text;
    GMainLoop *loop;
    gint64 shown_second;     /* the second the text was made for */
    bool warned;
    int status;
};

/* The library's messages into GStreamer's debug log. */
static void log_to_gstreamer(int priority, const char *message, void *data) {
    GstDebugLevel level = GST_LEVEL_DEBUG;
    (void)data;
    if (priority <= LOG_ERR)
        level = GST_LEVEL_ERROR;
    else if (priority == LOG_WARNING)
        level = GST_LEVEL_WARNING;
    else if (priority <= LOG_INFO)
        level = GST_LEVEL_INFO;
    gst_debug_log(overlay_category, level, "libformatname", "", 0, NULL, "%s", message);
}

/* Base time plus running time on the realtime clock: the time of day of
 * the frame. */
static bool frame_time(struct overlay *o, GstPad *pad, GstBuffer *buffer, struct timeval *tv) {
    GstEvent *event = gst_pad_get_sticky_event(pad, GST_EVENT_SEGMENT, 0);
    const GstSegment *segment = NULL;
    GstClockTime running = GST_CLOCK_TIME_NONE;
    if (event == NULL) return false;
    gst_event_parse_segment(event, &segment);
    if (GST_BUFFER_PTS_IS_VALID(buffer) && segment->format == GST_FORMAT_TIME)
        running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, GST_BUFFER_PTS(buffer));
    gst_event_unref(event);
    if (!GST_CLOCK_TIME_IS_VALID(running)) return false;
    running += gst_element_get_base_time(o->pipeline);
    tv->tv_sec = (time_t)(running / GST_SECOND);
    tv->tv_usec = (suseconds_t)((running % GST_SECOND) / GST_USECOND);
    return true;
}

/* The streaming thread, before textoverlay draws the frame: a new text at
 * every new second. */
static GstPadProbeReturn before_drawing(GstPad *pad, GstPadProbeInfo *info, gpointer data) {
    struct overlay *o = data;
    struct timeval when;
    char text[1024];
    if (!frame_time(o, pad, GST_PAD_PROBE_INFO_BUFFER(info), &when) || when.tv_sec == o->shown_second)
        return GST_PAD_PROBE_OK;
    o->shown_second = when.tv_sec;
    if (formatstring(text, sizeof text, o->tmpl, o->ctx, &when) == 0) {
        /* Too long for the picture, or nothing to show: a stale position
         * would mislead, so the picture shows none. */
        if (!o->warned) GST_WARNING("the overlay template gives no text that fits %zu bytes: %s", sizeof text, o->tmpl);
        o->warned = true;
        text[0] = '\0';
    }
    g_object_set(o->text, "text", text, NULL);
    return GST_PAD_PROBE_OK;
}

/* The same thread, after drawing: what the element drew the frame with. */
static GstPadProbeReturn after_drawing(GstPad *pad, GstPadProbeInfo *info, gpointer data) {
    struct overlay *o = data;
    struct timeval when;
    gchar *text = NULL;
    if (!frame_time(o, pad, GST_PAD_PROBE_INFO_BUFFER(info), &when)) return GST_PAD_PROBE_OK;
    g_object_get(o->text, "text", &text, NULL);
    printf("%lld.%06ld\t%s\n", (long long)when.tv_sec, (long)when.tv_usec, text != NULL ? text : "");
    fflush(stdout);
    g_free(text);
    return GST_PAD_PROBE_OK;
}

static gboolean stop(gpointer data) {
    struct overlay *o = data;
    gst_element_send_event(o->pipeline, gst_event_new_eos());
    return G_SOURCE_REMOVE;
}

static gboolean bus_message(GstBus *bus, GstMessage *message, gpointer data) {
    struct overlay *o = data;
    (void)bus;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR) {
        GError *error = NULL;
        gchar *detail = NULL;
        gst_message_parse_error(message, &error, &detail);
        fprintf(stderr, "overlay: %s (%s)\n", error->message, detail != NULL ? detail : "");
        g_error_free(error);
        g_free(detail);
        o->status = 1;
        g_main_loop_quit(o->loop);
    } else if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS) {
        g_main_loop_quit(o->loop);
    }
    return TRUE;
}

static bool whole_number(const char *text, long low, long high, long *value) {
    char *end;
    errno = 0;
    *value = strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && *value >= low && *value <= high;
}

static void add_probe(struct overlay *o, const char *pad_name, GstPadProbeCallback probe) {
    GstPad *pad = gst_element_get_static_pad(o->text, pad_name);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, probe, o, NULL);
    gst_object_unref(pad);
}

int main(int argc, char **argv) {
    struct overlay o;
    const char *video_source = "1", *folder = NULL;
    long frames = 0, width = 640, height = 360, fps = 5;
    int opt;
    gchar *description, *sink;
    GError *error = NULL;
    GstBus *bus;
    GstClock *clock;

    memset(&o, 0, sizeof o);
    o.tmpl = "#x #y #Z #P %H:%M:%S";
    o.shown_second = -1;
    gst_init(&argc, &argv);
    GST_DEBUG_CATEGORY_INIT(overlay_category, "formatname", 0, "libformatname's messages");
    formatname_set_log_function(log_to_gstreamer, NULL);

    while ((opt = getopt(argc, argv, "t:v:N:o:W:H:r:S:")) != -1) {
        bool good = true;
        switch (opt) {
        case 't': o.tmpl = optarg; break;
        case 'v': video_source = optarg; break;
        case 'N': good = whole_number(optarg, 0, 1000000, &frames); break;
        case 'o': folder = optarg; break;
        case 'W': good = whole_number(optarg, 16, 4096, &width); break;
        case 'H': good = whole_number(optarg, 16, 4096, &height); break;
        case 'r': good = whole_number(optarg, 1, 120, &fps); break;
        case 'S':
#ifdef OVERLAY_STATUS_FILE
            if (sc_stub_load_file(optarg) < 0) {
                fprintf(stderr, "overlay: cannot read the status file %s: %s\n", optarg, strerror(errno));
                return 1;
            }
#else
            fprintf(stderr, "overlay: -S: built against the camera's status cache, which has no file to load\n");
            return 1;
#endif
            break;
        default: good = false; break;
        }
        if (!good) {
            fprintf(stderr, "usage: overlay [-t TEMPLATE] [-v VIDEO_SOURCE] [-N FRAMES] [-o FOLDER] "
                            "[-W WIDTH] [-H HEIGHT] [-r FPS] [-S STATUS_FILE]\n");
            return 1;
        }
    }

    o.ctx = formatname_new("overlay", video_source, NULL, NULL);
    if (o.ctx == NULL) {
        fprintf(stderr, "overlay: no memory for the formatting context\n");
        return 1;
    }

    if (folder != NULL)
        sink = g_strdup_printf("videoconvert ! pngenc ! multifilesink location=\"%s/frame_%%05d.png\"", folder);
    else
        sink = g_strdup("fakesink");
    description = g_strdup_printf(
        "videotestsrc is-live=true num-buffers=%ld pattern=smpte ! "
        "video/x-raw,width=%ld,height=%ld,framerate=%ld/1 ! "
        "textoverlay name=text valignment=top halignment=left shaded-background=true "
        "font-desc=\"Sans %ld\" ! %s",
        frames > 0 ? frames : -1L, width, height, fps, height / 24 > 6 ? height / 24 : 6L, sink);
    o.pipeline = gst_parse_launch(description, &error);
    g_free(description);
    g_free(sink);
    if (o.pipeline == NULL || error != NULL) {
        fprintf(stderr, "overlay: cannot build the pipeline: %s\n", error != NULL ? error->message : "?");
        if (error != NULL) g_error_free(error);
        if (o.pipeline != NULL) gst_object_unref(o.pipeline);
        formatname_free(o.ctx);
        return 1;
    }
    o.text = gst_bin_get_by_name(GST_BIN(o.pipeline), "text");
    add_probe(&o, "video_sink", before_drawing);
    add_probe(&o, "src", after_drawing);
    clock = g_object_new(GST_TYPE_SYSTEM_CLOCK, "clock-type", GST_CLOCK_TYPE_REALTIME, NULL);
    gst_pipeline_use_clock(GST_PIPELINE(o.pipeline), clock);
    gst_object_unref(clock);

    o.loop = g_main_loop_new(NULL, FALSE);
    bus = gst_element_get_bus(o.pipeline);
    gst_bus_add_watch(bus, bus_message, &o);
    gst_object_unref(bus);
    g_unix_signal_add(SIGINT, stop, &o);
    g_unix_signal_add(SIGTERM, stop, &o);
    if (gst_element_set_state(o.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        fprintf(stderr, "overlay: the pipeline does not start\n");
        o.status = 1;
    } else {
        g_main_loop_run(o.loop);
    }
    gst_element_set_state(o.pipeline, GST_STATE_NULL);
    gst_object_unref(o.text);
    gst_object_unref(o.pipeline);
    g_main_loop_unref(o.loop);
    formatname_free(o.ctx);
    return o.status;
}
