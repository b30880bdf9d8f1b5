/* qemuInstructions: a TCG plugin for qemu-user that counts the guest
 * instructions a program executes, for instruction counts of a cross build
 * on a machine without its processor (bench/compare --count --aarch64).
 *
 *   gcc -shared -fPIC -O2 -o qemuInstructions.so bench/qemuInstructions.c
 *   qemu-aarch64 -L /usr/aarch64-linux-gnu -plugin ./qemuInstructions.so PROGRAM ...
 *
 * Prints "instructions: N" on standard error when the program ends. Each
 * translated block adds its instruction count to one counter as it starts,
 * inline in the translated code: no call out of the generated code per
 * block, so the count costs little beside qemu's own work, and it is the
 * same from run to run. A block left early (a fault) still counts whole;
 * the programs measured here do not fault. One counter for every thread:
 * the additions are not atomic, which is exact for objcheck, which runs on
 * one.
 *
 * Debian's qemu-user 7.2 loads plugins but ships no header, so the few
 * pieces of its plugin interface (version 1) used here are declared below,
 * as qemu's include/qemu/qemu-plugin.h of that version has them. Host code,
 * built with the host's compiler: the plugin runs inside qemu, not inside
 * the guest. Not part of the product. */

#include <inttypes.h>
#include <stddef.h>
#include <stdint.h>
#include <stdio.h>

#define EXPORTED __attribute__((visibility("default")))

typedef uint64_t qemu_plugin_id_t;
typedef struct qemu_info_t qemu_info_t; /* only passed on, never read */
struct qemu_plugin_tb;

enum qemu_plugin_op { QEMU_PLUGIN_INLINE_ADD_U64 };

typedef void (*qemu_plugin_udata_cb_t)(qemu_plugin_id_t id, void* userdata);
typedef void (*qemu_plugin_vcpu_tb_trans_cb_t)(qemu_plugin_id_t id, struct qemu_plugin_tb* tb);

void qemu_plugin_register_vcpu_tb_trans_cb(qemu_plugin_id_t id, qemu_plugin_vcpu_tb_trans_cb_t cb);
void qemu_plugin_register_vcpu_tb_exec_inline(struct qemu_plugin_tb* tb, enum qemu_plugin_op op,
                                              void* ptr, uint64_t imm);
size_t qemu_plugin_tb_n_insns(const struct qemu_plugin_tb* tb);
void qemu_plugin_register_atexit_cb(qemu_plugin_id_t id, qemu_plugin_udata_cb_t cb, void* userdata);

/* qemu refuses a plugin without it, or built for an interface it lacks. */
EXPORTED int qemu_plugin_version = 1;

EXPORTED int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc,
                                 char** argv);

static uint64_t executed;

static void translated(qemu_plugin_id_t id, struct qemu_plugin_tb* tb) {
    (void)id;
    qemu_plugin_register_vcpu_tb_exec_inline(tb, QEMU_PLUGIN_INLINE_ADD_U64, &executed,
                                             qemu_plugin_tb_n_insns(tb));
}

static void ended(qemu_plugin_id_t id, void* userdata) {
    (void)id;
    (void)userdata;
    fprintf(stderr, "instructions: %" PRIu64 "\n", executed);
}

int qemu_plugin_install(qemu_plugin_id_t id, const qemu_info_t* info, int argc, char** argv) {
    (void)info;
    (void)argv;
    if (argc != 0) {
        fprintf(stderr, "qemuInstructions: takes no arguments\n");
        return 1;
    }
    qemu_plugin_register_vcpu_tb_trans_cb(id, translated);
    qemu_plugin_register_atexit_cb(id, ended, NULL);
    return 0;
}
