#include "DropWindow.h"

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "DropController.h"

namespace ztt {

namespace {

struct DropWindow {
    GtkWidget *window = nullptr;
    GdkDragContext *asked = nullptr; // the drag whose list was asked for during its motion
    bool known = false;              // and its answer, once the list arrived
    GdkDragAction answer = GdkDragAction(0);
    bool dropping = false; // the next list that arrives is the one of a drop
};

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
    w->asked = context;
    w->known = false;
    gtk_drag_get_data(widget, context, target, time);
    return TRUE;
}

void OnLeave(GtkWidget *, GdkDragContext *, guint, DropWindow *w)
{
    w->asked = nullptr;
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
    if (Answer(paths) == 0) {
        gtk_drag_finish(context, FALSE, FALSE, time);
        return;
    }
    std::vector<DropResult> results;
    performDragOperation(paths, &results);
    reportFailures(results);
    // To the front before the drop is finished, so the source sees it there.
    gtk_window_present_with_time(GTK_WINDOW(w->window), time);
    gtk_drag_finish(context, TRUE, FALSE, time);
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
    g_signal_connect(w.window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);

    gtk_widget_show_all(w.window);
    gtk_main();
    return 0;
}

} // namespace ztt
