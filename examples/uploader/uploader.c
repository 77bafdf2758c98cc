/* SPDX-License-Identifier: MIT
 * SPDX-FileCopyrightText: 2026 The libformatname authors */
/*
 * A camera's uploader: sends a clip to an FTP server under a name made
 * from a template, as an event's action does ("send the clip to the NAS").
 * The event comes from the environment, as an event handler is started
 * (FORMATNAME_EVENTNAME, FORMATNAME_EVENTID, ... or the older set); its
 * values are the operator's and the devices' texts, so the name is
 * expanded under the portable name rules: no value makes a folder of its
 * own, climbs out with "..", or holds a character that a Windows or NAS
 * share behind the server refuses (':', '\\', '*', ...). The folders of
 * the template are made on the server as needed.
 *
 *   uploader [-r as-is|safe|portable] [-w SECONDS] URL TEMPLATE CLIP
 *
 * URL is the server's folder (ftp://host:port/folder/), TEMPLATE a
 * relative name with the template's own folders ("#e/%Y%m%d/clip_%H%M%S_#s.mkv"),
 * expanded at the clip's modification time with a sequence number claimed
 * for it. Prints the remote name on success. When the server refuses the
 * upload, says which part of the name it refused: a folder (it could not
 * be made or entered) or the file name.
 *
 * Exit status: 0 uploaded; 1 bad arguments or an unreadable clip; 2 the
 * server refused or could not be reached; 3 no name (no number could be
 * claimed, the name is empty or too long, or has a part no server should
 * get: empty, ".", ".." or a leading '/').
 */
#define _POSIX_C_SOURCE 200809L
#include <errno.h>
#include <limits.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <syslog.h>
#include <unistd.h>

#include <curl/curl.h>

#include <formatname.h>

/* What the server was last asked and answered: the command names the part
 * of the name it is about. */
struct dialogue {
    char command[PATH_MAX + 16];
    char reply[512];
};

static void log_to_stderr(int priority, const char *message, void *data) {
    (void)data;
    if (priority <= LOG_WARNING) fprintf(stderr, "uploader: libformatname: %s\n", message);
}

static void copy_line(char *to, size_t size, const char *from, size_t length) {
    while (length > 0 && (from[length - 1] == '\n' || from[length - 1] == '\r')) --length;
    if (length >= size) length = size - 1;
    memcpy(to, from, length);
    to[length] = '\0';
}

static int watch(CURL *curl, curl_infotype type, char *data, size_t size, void *user) {
    struct dialogue *d = user;
    (void)curl;
    if (type == CURLINFO_HEADER_OUT)
        copy_line(d->command, sizeof d->command, data, size);
    else if (type == CURLINFO_HEADER_IN)
        copy_line(d->reply, sizeof d->reply, data, size);
    return 0;
}

static bool refuse(const char **why, const char *text) {
    *why = text;
    return false;
}

/* Appends the name to the URL, every byte but the unreserved ones and the
 * template's slashes escaped: a value's '#', '?' or '%' stays part of the
 * name. False when the name has a part no server should get. */
static bool remote_url(const char *base, const char *name, char *url, size_t size, const char **why) {
    static const char hex[] = "0123456789ABCDEF";
    size_t n = strlen(base), part = 0;
    const char *p;
    if (n + 2 > size) return refuse(why, "the server's URL is too long");
    memcpy(url, base, n);
    if (n == 0 || url[n - 1] != '/') url[n++] = '/';
    if (name[0] == '/') return refuse(why, "it begins with '/'");
    for (p = name;; ++p) {
        unsigned char c = (unsigned char)*p;
        if (c == '/' || c == '\0') {
            if (part == 0) return refuse(why, "it has an empty part");
            if ((part == 1 && p[-1] == '.') || (part == 2 && p[-1] == '.' && p[-2] == '.'))
                return refuse(why, "it has a \".\" or \"..\" part");
            part = 0;
            if (c == '\0') break;
            if (n + 2 > size) return refuse(why, "the URL is too long");
            url[n++] = '/';
            continue;
        }
        ++part;
        if (n + 4 > size) return refuse(why, "the URL is too long");
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
            c == '.' || c == '_' || c == '~') {
            url[n++] = (char)c;
        } else {
            url[n++] = '%';
            url[n++] = hex[c >> 4];
            url[n++] = hex[c & 15];
        }
    }
    url[n] = '\0';
    return true;
}

/* Which part of the name the server refused, from the last command. */
static void say_refused(const struct dialogue *d, const char *name, CURLcode code) {
    const char *argument = strchr(d->command, ' ');
    argument = argument != NULL ? argument + 1 : "";
    if (strncmp(d->command, "MKD ", 4) == 0 || strncmp(d->command, "CWD ", 4) == 0)
        fprintf(stderr, "uploader: the server refused the folder \"%s\" of \"%s\": %s\n", argument, name, d->reply);
    else if (strncmp(d->command, "STOR ", 5) == 0)
        fprintf(stderr, "uploader: the server refused the file name \"%s\" of \"%s\": %s\n", argument, name,
                d->reply);
    else
        fprintf(stderr, "uploader: upload of \"%s\" failed: %s%s%s\n", name, curl_easy_strerror(code),
                d->reply[0] != '\0' ? ": " : "", d->reply);
}

static int upload(const char *url, const char *name, FILE *clip, curl_off_t size, long wait_seconds) {
    struct dialogue d;
    CURLcode code;
    CURL *curl = curl_easy_init();
    if (curl == NULL) {
        fprintf(stderr, "uploader: cannot start libcurl\n");
        return 2;
    }
    memset(&d, 0, sizeof d);
    curl_easy_setopt(curl, CURLOPT_URL, url);
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READDATA, clip);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, size);
    curl_easy_setopt(curl, CURLOPT_FTP_CREATE_MISSING_DIRS, (long)CURLFTP_CREATE_DIR);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT, wait_seconds);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, wait_seconds * 6);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_DEBUGFUNCTION, watch);
    curl_easy_setopt(curl, CURLOPT_DEBUGDATA, &d);
    curl_easy_setopt(curl, CURLOPT_VERBOSE, 1L);
    code = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    if (code != CURLE_OK) {
        say_refused(&d, name, code);
        return 2;
    }
    return 0;
}

int main(int argc, char **argv) {
    static const struct {
        const char *word;
        int rules;
    } rule_words[] = {{"as-is", FORMATNAME_NAMES_AS_IS},
                      {"safe", FORMATNAME_NAMES_SAFE},
                      {"portable", FORMATNAME_NAMES_PORTABLE}};
    int rules = FORMATNAME_NAMES_PORTABLE, opt, status;
    bool bad = false;
    long wait_seconds = 10;
    char name[PATH_MAX], url[3 * PATH_MAX + 256];
    const char *why = NULL;
    struct stat st;
    struct timeval when;
    formatname_context *ctx;
    FILE *clip;
    size_t i;

    while ((opt = getopt(argc, argv, "r:w:")) != -1) {
        if (opt == 'r') {
            for (i = 0; i < sizeof rule_words / sizeof rule_words[0]; ++i)
                if (strcmp(optarg, rule_words[i].word) == 0) break;
            if (i == sizeof rule_words / sizeof rule_words[0])
                bad = true;
            else
                rules = rule_words[i].rules;
        } else if (opt == 'w') {
            char *end;
            wait_seconds = strtol(optarg, &end, 10);
            if (end == optarg || *end != '\0' || wait_seconds < 1 || wait_seconds > 3600) bad = true;
        } else {
            bad = true;
        }
    }
    if (bad || optind + 3 != argc) {
        fprintf(stderr, "usage: uploader [-r as-is|safe|portable] [-w SECONDS] URL TEMPLATE CLIP\n");
        return 1;
    }
    formatname_set_log_function(log_to_stderr, NULL);

    clip = fopen(argv[optind + 2], "rb");
    if (clip == NULL || fstat(fileno(clip), &st) != 0 || !S_ISREG(st.st_mode)) {
        fprintf(stderr, "uploader: cannot read the clip %s: %s\n", argv[optind + 2],
                clip == NULL ? strerror(errno) : "not a regular file");
        if (clip != NULL) fclose(clip);
        return 1;
    }
    when.tv_sec = st.st_mtim.tv_sec;
    when.tv_usec = (suseconds_t)(st.st_mtim.tv_nsec / 1000);

    ctx = formatname_init();
    if (ctx == NULL) {
        fprintf(stderr, "uploader: cannot create the event's formatting context\n");
        fclose(clip);
        return 3;
    }
    if (!formatname_set_name_rules(ctx, rules) || !formatname_claim_sequence_number(ctx, NULL)) {
        fprintf(stderr, "uploader: no sequence number could be claimed for the clip\n");
        formatname_free(ctx);
        fclose(clip);
        return 3;
    }
    if (formatstring(name, sizeof name, argv[optind + 1], ctx, &when) == 0) {
        fprintf(stderr, "uploader: the template gives no name that fits %zu bytes: %s\n", sizeof name,
                argv[optind + 1]);
        status = 3;
    } else if (!remote_url(argv[optind], name, url, sizeof url, &why)) {
        fprintf(stderr, "uploader: the name \"%s\" is not sent: %s\n", name, why);
        status = 3;
    } else {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        status = upload(url, name, clip, (curl_off_t)st.st_size, wait_seconds);
        curl_global_cleanup();
        if (status == 0) printf("%s\n", name);
    }
    fclose(clip);
    /* The claim stored the number; exit keeps it. */
    if (!formatname_exit_checked(ctx) && status == 0) status = 3;
    return status;
}
