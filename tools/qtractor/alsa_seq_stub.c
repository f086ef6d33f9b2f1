/* SPDX-License-Identifier: GPL-3.0-or-later */
/* Copyright (C) 2026 the Trevak Mirvalde authors */
/* A stand-in for the ALSA sequencer, preloaded into qtractor on machines without
 * /dev/snd/seq (containers, virtual machines without the snd-seq module): qtractor will not open
 * a session without a sequencer client. Only the calls that would reach the kernel are replaced;
 * the accessors of ALSA's info records stay the library's own. The client has no peers, takes
 * every request, and never has an event to deliver.
 * Build: cc -shared -fPIC -o libalsa_seq_stub.so alsa_seq_stub.c -lasound */
#include <alsa/asoundlib.h>
#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

/* What a handle stands for: a client number, its port count, and a descriptor that pollers can
 * wait on and that never becomes readable. */
struct stub_client {
    int id;
    int ports;
    int never_ready;
};

#define CLIENT(h) ((struct stub_client *)(void *)(h))

static int next_client_id = 128; /* the first number ALSA gives to user clients */

int snd_seq_open(snd_seq_t **handle, const char *name, int streams, int mode) {
    (void)name, (void)streams, (void)mode;
    struct stub_client *c = calloc(1, sizeof *c);
    if (!c) return -ENOMEM;
    c->never_ready = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
    if (c->never_ready < 0) {
        int e = errno;
        free(c);
        return -e;
    }
    c->id = next_client_id++;
    *handle = (snd_seq_t *)(void *)c;
    return 0;
}

int snd_seq_close(snd_seq_t *h) {
    if (!h) return 0;
    close(CLIENT(h)->never_ready);
    free(CLIENT(h));
    return 0;
}

int snd_seq_client_id(snd_seq_t *h) { return CLIENT(h)->id; }

int snd_seq_create_simple_port(snd_seq_t *h, const char *name, unsigned caps, unsigned type) {
    (void)name, (void)caps, (void)type;
    return CLIENT(h)->ports++;
}

/* The client's own port exists; its address is all a caller learns of it. */
int snd_seq_get_port_info(snd_seq_t *h, int port, snd_seq_port_info_t *info) {
    memset(info, 0, snd_seq_port_info_sizeof());
    snd_seq_port_info_set_client(info, CLIENT(h)->id);
    snd_seq_port_info_set_port(info, port);
    return 0;
}

/* Queue state: stopped at tick 0, 120 beats a minute at 960 ticks a beat, no skew. */
int snd_seq_get_queue_status(snd_seq_t *h, int q, snd_seq_queue_status_t *status) {
    (void)h, (void)q;
    memset(status, 0, snd_seq_queue_status_sizeof());
    return 0;
}

int snd_seq_get_queue_tempo(snd_seq_t *h, int q, snd_seq_queue_tempo_t *tempo) {
    (void)h, (void)q;
    memset(tempo, 0, snd_seq_queue_tempo_sizeof());
    snd_seq_queue_tempo_set_tempo(tempo, 500000);
    snd_seq_queue_tempo_set_ppq(tempo, 960);
    snd_seq_queue_tempo_set_skew_base(tempo, 0x10000);
    snd_seq_queue_tempo_set_skew(tempo, 0x10000);
    return 0;
}

int snd_seq_poll_descriptors_count(snd_seq_t *h, short events) {
    (void)h, (void)events;
    return 1;
}

int snd_seq_poll_descriptors(snd_seq_t *h, struct pollfd *fds, unsigned space, short events) {
    if (space < 1) return 0;
    fds[0].fd = CLIENT(h)->never_ready;
    fds[0].events = events;
    fds[0].revents = 0;
    return 1;
}

int snd_seq_event_input(snd_seq_t *h, snd_seq_event_t **ev) {
    (void)h;
    if (ev) *ev = NULL;
    return -EAGAIN;
}

/* No other clients, ports or subscribers to be found. */
int snd_seq_get_any_client_info(snd_seq_t *h, int client, snd_seq_client_info_t *info) {
    (void)h, (void)client, (void)info;
    return -ENOENT;
}
int snd_seq_get_any_port_info(snd_seq_t *h, int client, int port, snd_seq_port_info_t *info) {
    (void)h, (void)client, (void)port, (void)info;
    return -ENOENT;
}
int snd_seq_query_next_client(snd_seq_t *h, snd_seq_client_info_t *info) {
    (void)h, (void)info;
    return -ENOENT;
}
int snd_seq_query_next_port(snd_seq_t *h, snd_seq_port_info_t *info) {
    (void)h, (void)info;
    return -ENOENT;
}
int snd_seq_query_port_subscribers(snd_seq_t *h, snd_seq_query_subscribe_t *q) {
    (void)h, (void)q;
    return -ENOENT;
}

/* Requests that are simply granted. */
#define GRANTED(call, ...)                                                                        \
    int call(__VA_ARGS__) { return 0; }
#pragma GCC diagnostic ignored "-Wunused-parameter"
GRANTED(snd_seq_set_client_name, snd_seq_t *h, const char *name)
GRANTED(snd_seq_delete_simple_port, snd_seq_t *h, int port)
GRANTED(snd_seq_set_port_info, snd_seq_t *h, int port, snd_seq_port_info_t *info)
GRANTED(snd_seq_alloc_queue, snd_seq_t *h)
GRANTED(snd_seq_free_queue, snd_seq_t *h, int q)
GRANTED(snd_seq_control_queue, snd_seq_t *h, int q, int type, int value, snd_seq_event_t *ev)
GRANTED(snd_seq_set_queue_tempo, snd_seq_t *h, int q, snd_seq_queue_tempo_t *tempo)
GRANTED(snd_seq_set_queue_timer, snd_seq_t *h, int q, snd_seq_queue_timer_t *timer)
GRANTED(snd_seq_subscribe_port, snd_seq_t *h, snd_seq_port_subscribe_t *sub)
GRANTED(snd_seq_unsubscribe_port, snd_seq_t *h, snd_seq_port_subscribe_t *sub)
GRANTED(snd_seq_remove_events, snd_seq_t *h, snd_seq_remove_events_t *rm)
GRANTED(snd_seq_event_output, snd_seq_t *h, snd_seq_event_t *ev)
GRANTED(snd_seq_event_output_direct, snd_seq_t *h, snd_seq_event_t *ev)
GRANTED(snd_seq_event_input_pending, snd_seq_t *h, int fetch)
GRANTED(snd_seq_drain_output, snd_seq_t *h)
GRANTED(snd_seq_drop_input, snd_seq_t *h)
GRANTED(snd_seq_drop_output, snd_seq_t *h)
GRANTED(snd_seq_free_event, snd_seq_event_t *ev)
