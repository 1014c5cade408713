#include "DropWindow.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "DropController.h"

namespace ztt {

namespace {

struct DropWindow {
    GtkWidget *window = nullptr;     // null once destroyed
    GdkDragContext *asked = nullptr; // the drag whose list was asked for during its motion, held by a reference
    bool known = false;              // and its answer, once the list arrived
    GdkDragAction answer = GdkDragAction(0);
    bool dropping = false; // the next list that arrives is the one of a drop
    std::unique_ptr<DropQueue> drops;
};

/* Holds `context` as the drag asked about (null for none), letting go of the one before. */
void SetAsked(DropWindow *w, GdkDragContext *context)
{
    if (context)
        g_object_ref(context);
    if (w->asked)
        g_object_unref(w->asked);
    w->asked = context;
}

/* Runs a task of the drop queue's on the main loop. */
void PostToMainLoop(DropQueue::Task task)
{
    g_idle_add_full(
        G_PRIORITY_DEFAULT_IDLE,
        [](gpointer data) -> gboolean {
            (*static_cast<DropQueue::Task *>(data))();
            return G_SOURCE_REMOVE;
        },
        new DropQueue::Task(std::move(task)), [](gpointer data) { delete static_cast<DropQueue::Task *>(data); });
}

/* The busy cursor over the window while dropped files convert. */
void ShowBusy(DropWindow *w, bool busy)
{
    GdkWindow *gw = w->window ? gtk_widget_get_window(w->window) : nullptr;
    if (!gw)
        return;
    GdkCursor *cursor = nullptr;
    if (busy) {
        GdkDisplay *display = gdk_window_get_display(gw);
        cursor = gdk_cursor_new_from_name(display, "wait");
        if (!cursor)
            cursor = gdk_cursor_new_for_display(display, GDK_WATCH);
    }
    gdk_window_set_cursor(gw, cursor);
    if (cursor)
        g_object_unref(cursor);
}

/* The local files of a uri list, in its order; other addresses are left out. */
std::vector<std::string> LocalPaths(GtkSelectionData *data)
{
    std::vector<std::string> paths;
    gchar **uris = gtk_selection_data_get_uris(data);
    for (gchar **u = uris; u && *u; ++u) {
        gchar *host = nullptr;
        gchar *path = g_filename_from_uri(*u, &host, nullptr);
        if (path && (!host || g_ascii_strcasecmp(host, "localhost") == 0 || g_strcmp0(host, g_get_host_name()) == 0))
            paths.emplace_back(path);
        g_free(path);
        g_free(host);
    }
    g_strfreev(uris);
    return paths;
}

GdkDragAction Answer(const std::vector<std::string> &paths)
{
    return draggingEntered(paths) == DragOperationCopy ? GDK_ACTION_COPY : GdkDragAction(0);
}

gboolean OnMotion(GtkWidget *widget, GdkDragContext *context, gint, gint, guint time, DropWindow *w)
{
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (target == GDK_NONE) {
        gdk_drag_status(context, GdkDragAction(0), time);
        return TRUE;
    }
    // The list of a drag does not change: ask for it once, answer every
    // further motion from what it held.
    if (context == w->asked) {
        if (w->known)
            gdk_drag_status(context, w->answer, time);
        return TRUE;
    }
    SetAsked(w, context);
    w->known = false;
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

void OnLeave(GtkWidget *, GdkDragContext *, guint, DropWindow *w)
{
    SetAsked(w, nullptr);
}

gboolean OnDrop(GtkWidget *widget, GdkDragContext *context, gint, gint, guint time, DropWindow *w)
{
    const GdkAtom target = gtk_drag_dest_find_target(widget, context, nullptr);
    if (target == GDK_NONE) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        return TRUE;
    }
    w->dropping = true;
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

void OnDataReceived(GtkWidget *, GdkDragContext *context, gint, gint, GtkSelectionData *data, guint, guint time,
                    DropWindow *w)
{
    const std::vector<std::string> paths = LocalPaths(data);
    if (!w->dropping) {
        if (context != w->asked) // a list that arrived after its drag left
            return;
        w->known = true;
        w->answer = Answer(paths);
        gdk_drag_status(context, w->answer, time);
        return;
    }
    w->dropping = false;
    // The drag is finished at once; the files convert afterwards, off this
    // thread, so neither the window nor the drag's source waits for them.
    w->drops->drop(paths, [w, context, time](bool accepted) {
        // To the front before the drop is finished, so the source sees it there.
        if (accepted)
            gtk_window_present_with_time(GTK_WINDOW(w->window), time);
        gtk_drag_finish(context, accepted, FALSE, time);
    });
}

void OnDestroy(GtkWidget *, DropWindow *w)
{
    w->window = nullptr;
    SetAsked(w, nullptr);
    gtk_main_quit();
}

} // namespace

bool displayNamed()
{
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
        const char *v = std::getenv(name);
        if (v && *v)
            return true;
    }
    return false;
}

int runDropWindow(int *argc, char ***argv)
{
    if (!gtk_init_check(argc, argv)) {
        std::fprintf(stderr, "zttransparency: cannot open the display\n");
        return 2;
    }
    DropWindow w;
    DropQueue::Hooks hooks;
    hooks.post = PostToMainLoop;
    hooks.busy = [&w](bool busy) { ShowBusy(&w, busy); };
    w.drops = std::make_unique<DropQueue>(hooks);
    w.window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
    gtk_window_set_title(GTK_WINDOW(w.window), "ZTTransparency");
    gtk_window_set_default_size(GTK_WINDOW(w.window), 360, 240);
    gtk_container_add(GTK_CONTAINER(w.window), gtk_label_new("Drop picture files here"));

    // The window itself is the drop target, so its whole area takes drops.
    static GtkTargetEntry uriList = {const_cast<gchar *>("text/uri-list"), 0, 0};
    gtk_drag_dest_set(w.window, GtkDestDefaults(0), &uriList, 1, GDK_ACTION_COPY);
    g_signal_connect(w.window, "drag-motion", G_CALLBACK(OnMotion), &w);
    g_signal_connect(w.window, "drag-leave", G_CALLBACK(OnLeave), &w);
    g_signal_connect(w.window, "drag-drop", G_CALLBACK(OnDrop), &w);
    g_signal_connect(w.window, "drag-data-received", G_CALLBACK(OnDataReceived), &w);
    g_signal_connect(w.window, "destroy", G_CALLBACK(OnDestroy), &w);

    gtk_widget_show_all(w.window);
    gtk_main();
    // Files dropped before the window closed are still converted.
    w.drops.reset();
    return 0;
}

} // namespace ztt
