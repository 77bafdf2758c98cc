/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * A camera's recorder: one video source, encoded once to JPEG, goes to
 * clips of a few seconds (splitmuxsink) and to a snapshot whenever the
 * event fires (motion, here a timer or SIGUSR1). Every file's name comes
 * from libformatname:
 *
 *   - a clip's name is made in splitmuxsink's "format-location-full"
 *     signal, on the streaming thread that feeds the muxer, at the first
 *     frame of the clip: the number is claimed from the event's sequence
 *     file there and then, and the name carries the frame's wall-clock time;
 *   - a snapshot's name is made on the snapshot branch's streaming thread
 *     (appsink's callback) for the first frame after the event.
 *
 * The two threads run at once, so each has a context of its own (a context
 * is used by one thread at a time); both claim from the same sequence file,
 * which hands every file of the event a number of its own, across threads
 * and across recorders of the same event.
 *
 * The event comes from the environment, as an event handler is started:
 * FORMATNAME_EVENTNAME and FORMATNAME_EVENTID (or the older EVENTNAME and
 * SEQNUM_FILE). The library's messages go into GStreamer's debug log
 * (category "formatname").
 *
 *   recorder [-c CLIP_TEMPLATE] [-s SNAPSHOT_TEMPLATE] [-n CLIP_SECONDS]
 *            [-d RUN_SECONDS] [-m MOTION_EVERY_MS] [-W WIDTH] [-H HEIGHT]
 *            [-r FPS]
 *
 * Prints "clip NAME" and "snapshot NAME" for every file it starts. Exit
 * status: 0, 1 for bad arguments or a pipeline error, 3 when a file could
 * not be named (no number could be claimed, or the name did not fit): the
 * recording stops then, and no file is written under a name that another
 * file may hold.
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <glib-unix.h>
#include <gst/app/gstappsink.h>
#include <gst/gst.h>

#include <formatname.h>

GST_DEBUG_CATEGORY_STATIC(formatname_category);
#define GST_CAT_DEFAULT formatname_category

/* Where a clip goes whose name could not be made: splitmuxsink keeps the
 * previous clip's location when the signal gives none, and would write
 * over that clip. */
#define NOWHERE "/dev/null"

struct recorder {
    const char *clip_template;
    const char *snapshot_template;
    formatname_context *clips;     /* the muxer's streaming thread only */
    formatname_context *snapshots; /* the snapshot branch's streaming thread only */
    GstElement *pipeline;
    GMainLoop *loop;
    gint snapshot_wanted; /* atomic: events not yet served by a frame */
    gint naming_failed;   /* atomic */
    int status;
};

static GQuark naming_error_quark(void) { return g_quark_from_static_string("recorder-naming-error"); }

/* The library's messages into GStreamer's debug log, at the level of their
 * syslog priority. Called on whichever thread the library logs from. */
static void log_to_gstreamer(int priority, const char *message, void *data) {
    GstDebugLevel level = GST_LEVEL_DEBUG;
    (void)data;
    if (priority <= LOG_ERR)
        level = GST_LEVEL_ERROR;
    else if (priority == LOG_WARNING)
        level = GST_LEVEL_WARNING;
    else if (priority <= LOG_INFO)
        level = GST_LEVEL_INFO;
    gst_debug_log(formatname_category, level, "libformatname", "", 0, NULL, "%s", message);
}

/* The wall-clock time of a buffer: the pipeline runs on the realtime clock,
 * so base time plus running time is the time of day. A sample without a
 * buffer (splitmuxsink may start a clip before it holds one) is named at
 * the present moment. */
static struct timeval sample_time(struct recorder *r, GstSample *sample) {
    struct timeval tv;
    GstBuffer *buffer = sample != NULL ? gst_sample_get_buffer(sample) : NULL;
    const GstSegment *segment = sample != NULL ? gst_sample_get_segment(sample) : NULL;
    GstClockTime pts = buffer != NULL ? GST_BUFFER_PTS(buffer) : GST_CLOCK_TIME_NONE;
    GstClockTime running = GST_CLOCK_TIME_NONE;
    if (GST_CLOCK_TIME_IS_VALID(pts) && segment != NULL && segment->format == GST_FORMAT_TIME)
        running = gst_segment_to_running_time(segment, GST_FORMAT_TIME, pts);
    if (GST_CLOCK_TIME_IS_VALID(running)) {
        GstClockTime at = gst_element_get_base_time(r->pipeline) + running;
        tv.tv_sec = (time_t)(at / GST_SECOND);
        tv.tv_usec = (suseconds_t)((at % GST_SECOND) / GST_USECOND);
    } else {
        gettimeofday(&tv, NULL);
    }
    return tv;
}

static void naming_failed(struct recorder *r, const char *what, const char *detail) {
    g_atomic_int_set(&r->naming_failed, 1);
    /* Posting is safe from a streaming thread; the main loop stops. */
    gst_element_post_message(r->pipeline,
                             gst_message_new_error(GST_OBJECT(r->pipeline),
                                                   g_error_new(naming_error_quark(), 0, "%s", what),
                                                   detail));
}

/* Claims the next number of the event and expands the template for the
 * time: the name in name (PATH_MAX bytes), or false after posting why. */
static bool make_name(struct recorder *r, formatname_context *ctx, const char *tmpl,
                      const struct timeval *when, char *name, const char *kind) {
    uint32_t number = 0;
    if (!formatname_claim_sequence_number(ctx, &number)) {
        naming_failed(r, "no sequence number could be claimed", kind);
        return false;
    }
    if (formatstring(name, PATH_MAX, tmpl, ctx, when) == 0) {
        /* Number claimed and not used: a gap, never a file named twice. */
        naming_failed(r, "the name does not fit or is empty", tmpl);
        return false;
    }
    /* The template may hold folders of the event and the day. */
    {
        char *dir = g_path_get_dirname(name);
        int made = g_mkdir_with_parents(dir, 0755);
        g_free(dir);
        if (made != 0) {
            naming_failed(r, "cannot make the folder of the name", name);
            return false;
        }
    }
    printf("%s %s\n", kind, name);
    fflush(stdout);
    return true;
}

/* splitmuxsink's streaming thread, at the first frame of every clip. */
static gchar *clip_location(GstElement *splitmux, guint fragment, GstSample *first, gpointer data) {
    struct recorder *r = data;
    char name[PATH_MAX];
    struct timeval when = sample_time(r, first);
    (void)splitmux;
    (void)fragment;
    if (g_atomic_int_get(&r->naming_failed) || !make_name(r, r->clips, r->clip_template, &when, name, "clip"))
        return g_strdup(NOWHERE);
    return g_strdup(name);
}

/* Writes the snapshot under a name no file has yet: a name given twice
 * shows here as a failure instead of a lost picture. */
static bool write_snapshot(struct recorder *r, const char *name, GstBuffer *buffer) {
    GstMapInfo map;
    bool ok = false;
    int fd = open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0) {
        naming_failed(r, "cannot create the snapshot", name);
        return false;
    }
    if (gst_buffer_map(buffer, &map, GST_MAP_READ)) {
        size_t done = 0;
        while (done < map.size) {
            ssize_t n = write(fd, map.data + done, map.size - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            done += (size_t)n;
        }
        ok = done == map.size;
        gst_buffer_unmap(buffer, &map);
    }
    if (close(fd) != 0) ok = false;
    if (!ok) naming_failed(r, "cannot write the snapshot", name);
    return ok;
}

/* The snapshot branch's streaming thread, at every frame. */
static GstFlowReturn snapshot_frame(GstAppSink *sink, gpointer data) {
    struct recorder *r = data;
    GstSample *sample = gst_app_sink_pull_sample(sink);
    if (sample == NULL) return GST_FLOW_EOS;
    if (!g_atomic_int_get(&r->naming_failed) && g_atomic_int_get(&r->snapshot_wanted) > 0) {
        char name[PATH_MAX];
        struct timeval when = sample_time(r, sample);
        g_atomic_int_add(&r->snapshot_wanted, -1);
        if (make_name(r, r->snapshots, r->snapshot_template, &when, name, "snapshot"))
            write_snapshot(r, name, gst_sample_get_buffer(sample));
    }
    gst_sample_unref(sample);
    return GST_FLOW_OK;
}

/* The event: the next frame is stored as a snapshot. */
static gboolean motion(gpointer data) {
    struct recorder *r = data;
    g_atomic_int_inc(&r->snapshot_wanted);
    return G_SOURCE_CONTINUE;
}

static gboolean stop(gpointer data) {
    struct recorder *r = data;
    /* End of stream finishes the open clip; the bus watch quits on it. */
    gst_element_send_event(r->pipeline, gst_event_new_eos());
    return G_SOURCE_REMOVE;
}

static gboolean give_up(gpointer data) {
    struct recorder *r = data;
    fprintf(stderr, "recorder: the pipeline did not finish in time\n");
    if (r->status == 0) r->status = 1;
    g_main_loop_quit(r->loop);
    return G_SOURCE_REMOVE;
}

/* The last resort of a stop that hangs: every number is stored already
 * (each file claimed its own), so leaving without the contexts' exit
 * loses none. */
static volatile sig_atomic_t exit_status = 1;
static void stopped_too_slowly(int signal_number) {
    (void)signal_number;
    _exit(exit_status);
}

static gboolean bus_message(GstBus *bus, GstMessage *message, gpointer data) {
    struct recorder *r = data;
    (void)bus;
    switch (GST_MESSAGE_TYPE(message)) {
    case GST_MESSAGE_ERROR: {
        GError *error = NULL;
        gchar *detail = NULL;
        gst_message_parse_error(message, &error, &detail);
        if (error->domain == naming_error_quark()) {
            fprintf(stderr, "recorder: %s: %s\n", error->message, detail != NULL ? detail : "");
            /* The pipeline itself is sound: it drains as at the end of a
             * recording (splitmuxsink, stopped while it waits for the
             * next clip's frames, can hang), and the files it still
             * starts go nowhere. */
            if (r->status == 0) {
                r->status = 3;
                stop(r);
                g_timeout_add_seconds(10, give_up, r);
            }
        } else {
            fprintf(stderr, "recorder: %s (%s)\n", error->message, detail != NULL ? detail : "");
            r->status = 1;
            g_main_loop_quit(r->loop);
        }
        g_error_free(error);
        g_free(detail);
        break;
    }
    case GST_MESSAGE_EOS:
        g_main_loop_quit(r->loop);
        break;
    default:
        break;
    }
    return TRUE;
}

static bool whole_number(const char *text, long low, long high, long *value) {
    char *end;
    errno = 0;
    *value = strtol(text, &end, 10);
    return errno == 0 && end != text && *end == '\0' && *value >= low && *value <= high;
}

static GstElement *build_pipeline(struct recorder *r, long width, long height, long fps,
                                  long clip_seconds) {
    GError *error = NULL;
    gchar *description = g_strdup_printf(
        "videotestsrc is-live=true pattern=ball ! video/x-raw,width=%ld,height=%ld,framerate=%ld/1 ! "
        "videoconvert ! jpegenc quality=70 ! tee name=split "
        "split. ! queue ! splitmuxsink name=clips muxer-factory=matroskamux "
        "max-size-time=%" G_GUINT64_FORMAT " "
        "split. ! queue leaky=downstream max-size-buffers=2 ! appsink name=snapshots sync=false "
        "max-buffers=1 drop=true emit-signals=false",
        width, height, fps, (guint64)clip_seconds * GST_SECOND);
    GstElement *pipeline = gst_parse_launch(description, &error);
    g_free(description);
    if (pipeline == NULL || error != NULL) {
        fprintf(stderr, "recorder: cannot build the pipeline: %s\n", error != NULL ? error->message : "?");
        if (error != NULL) g_error_free(error);
        if (pipeline != NULL) gst_object_unref(pipeline);
        return NULL;
    }
    {
        GstElement *clips = gst_bin_get_by_name(GST_BIN(pipeline), "clips");
        GstElement *snapshots = gst_bin_get_by_name(GST_BIN(pipeline), "snapshots");
        GstAppSinkCallbacks callbacks;
        GstClock *clock = g_object_new(GST_TYPE_SYSTEM_CLOCK, "clock-type", GST_CLOCK_TYPE_REALTIME, NULL);
        memset(&callbacks, 0, sizeof callbacks);
        callbacks.new_sample = snapshot_frame;
        g_signal_connect(clips, "format-location-full", G_CALLBACK(clip_location), r);
        gst_app_sink_set_callbacks(GST_APP_SINK(snapshots), &callbacks, r, NULL);
        gst_pipeline_use_clock(GST_PIPELINE(pipeline), clock);
        gst_object_unref(clock);
        gst_object_unref(clips);
        gst_object_unref(snapshots);
    }
    return pipeline;
}

int main(int argc, char **argv) {
    struct recorder r;
    long clip_seconds = 2, run_seconds = 0, motion_ms = 0, width = 320, height = 240, fps = 10;
    int opt;
    GstBus *bus;

    memset(&r, 0, sizeof r);
    r.clip_template = "/var/cache/recorder/#e/%Y-%m-%d/clip_%H%M%S_#s.mkv";
    r.snapshot_template = "/var/cache/recorder/#e/%Y-%m-%d/snapshot_%H%M%S.%v_#s.jpg";

    gst_init(&argc, &argv);
    GST_DEBUG_CATEGORY_INIT(formatname_category, "formatname", 0, "libformatname's messages");
    formatname_set_log_function(log_to_gstreamer, NULL);

    while ((opt = getopt(argc, argv, "c:s:n:d:m:W:H:r:")) != -1) {
        bool good = true;
        switch (opt) {
        case 'c': r.clip_template = optarg; break;
        case 's': r.snapshot_template = optarg; break;
        case 'n': good = whole_number(optarg, 1, 3600, &clip_seconds); break;
        case 'd': good = whole_number(optarg, 0, 86400, &run_seconds); break;
        case 'm': good = whole_number(optarg, 0, 3600000, &motion_ms); break;
        case 'W': good = whole_number(optarg, 16, 4096, &width); break;
        case 'H': good = whole_number(optarg, 16, 4096, &height); break;
        case 'r': good = whole_number(optarg, 1, 120, &fps); break;
        default: good = false; break;
        }
        if (!good) {
            fprintf(stderr, "usage: recorder [-c CLIP_TEMPLATE] [-s SNAPSHOT_TEMPLATE] [-n CLIP_SECONDS] "
                            "[-d RUN_SECONDS] [-m MOTION_EVERY_MS] [-W WIDTH] [-H HEIGHT] [-r FPS]\n");
            return 1;
        }
    }

    /* One context per streaming thread, both of the event the environment
     * names. */
    r.clips = formatname_init();
    r.snapshots = formatname_init();
    if (r.clips == NULL || r.snapshots == NULL) {
        fprintf(stderr, "recorder: cannot create the event's formatting context "
                        "(FORMATNAME_EVENTNAME or EVENTNAME, and its sequence file)\n");
        formatname_free(r.clips);
        formatname_free(r.snapshots);
        return 3;
    }

    r.pipeline = build_pipeline(&r, width, height, fps, clip_seconds);
    if (r.pipeline == NULL) {
        formatname_free(r.clips);
        formatname_free(r.snapshots);
        return 1;
    }
    r.loop = g_main_loop_new(NULL, FALSE);
    bus = gst_element_get_bus(r.pipeline);
    gst_bus_add_watch(bus, bus_message, &r);
    gst_object_unref(bus);
    g_unix_signal_add(SIGUSR1, motion, &r);
    g_unix_signal_add(SIGINT, stop, &r);
    g_unix_signal_add(SIGTERM, stop, &r);
    if (motion_ms > 0) g_timeout_add((guint)motion_ms, motion, &r);
    if (run_seconds > 0) {
        g_timeout_add_seconds((guint)run_seconds, stop, &r);
        /* A pipeline that does not drain must not keep the recorder. */
        g_timeout_add_seconds((guint)run_seconds + 10, give_up, &r);
    }

    if (gst_element_set_state(r.pipeline, GST_STATE_PLAYING) == GST_STATE_CHANGE_FAILURE) {
        fprintf(stderr, "recorder: the pipeline does not start\n");
        r.status = 1;
    } else {
        g_main_loop_run(r.loop);
    }
    exit_status = r.status != 0 ? r.status : 1;
    signal(SIGALRM, stopped_too_slowly);
    alarm(10);
    gst_element_set_state(r.pipeline, GST_STATE_NULL);
    alarm(0);
    gst_object_unref(r.pipeline);
    g_main_loop_unref(r.loop);

    /* The claims stored every number already; exit keeps the file's. */
    if (!formatname_exit_checked(r.clips) && r.status == 0) r.status = 3;
    if (!formatname_exit_checked(r.snapshots) && r.status == 0) r.status = 3;
    return r.status;
}
