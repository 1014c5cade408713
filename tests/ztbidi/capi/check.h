/* A minimal check for the C tests: a failed check prints where and counts;
 * main returns nonzero when any failed. */
#ifndef CHECK_H
#define CHECK_H

#include <stdio.h>

/* Static, so each C file that includes this header gets its own counter; main reads it to choose
   its exit status. */
static int g_failures;

/* A failed check does not stop the test: it prints the file, the line and the condition's text,
   then counts the failure. The do/while lets the macro be used as one statement. */
#define CHECK(cond)                                                          \
  do {                                                                       \
    if (!(cond)) {                                                           \
      fprintf(stderr, "%s:%d: check failed: %s\n", __FILE__, __LINE__, #cond); \
      ++g_failures;                                                          \
    }                                                                        \
  } while (0)

/* Checks an error record's code and message: a NULL msg requires a NULL message, otherwise the
   message must be non-null and compare equal. It uses strcmp, so the including file must include
   <string.h>. */
#define CHECK_ERR(err, c, msg)                                                              \
  do {                                                                                      \
    CHECK((err).code == (c));                                                               \
    CHECK(((msg) == NULL) ? (err).message == NULL                                           \
                          : ((err).message != NULL && strcmp((err).message, (msg) ? (msg) : "") == 0)); \
  } while (0)

#endif
