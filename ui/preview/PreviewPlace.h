#pragma once
// The preview's place in the main window: its dock, made with the window and
// hidden until the Preview command (context menu, F5, double-click on an
// animation, keyframe or static mesh line) shows it, unless the window's
// remembered state shows it at start-up. The shown preview follows the
// tree's current line, and a finding on a texture entry or page opens its
// texture view.
#include "session/ObjectNaming.h"
#include "wad/OutlineRepairs.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <functional>
#include <string>
#include <vector>

class OutlineView;
class PreviewDock;
class PreviewWindow;
class QMainWindow;
class QMenu;
struct TWad;

class PreviewPlace final : public QObject {
    Q_OBJECT
public:
    // What the preview needs of the window beyond its record and outline.
    struct Needs {
        std::function<bool()> Busy;
        // The repairs the record still lacks: until a full outline has run
        // (a WAD in quick-load form) the preview applies them itself.
        std::function<std::vector<WadRepair>()> PendingRepairs;
        // Measures a movable's meshes against the session's budget before
        // the preview decodes them (session/RenderOperation.h).
        std::function<void(const std::string& what, std::uint64_t bytes)> MeshBudget;
        // Puts the dock into the window at its remembered place (TPellomarMain::AddDock).
        std::function<void(PreviewDock*)> Dock;
        // The preview's Object menu: the window's commands on the object shown.
        // The object shown, with the movable whose meshes it is drawn in (none: its own).
        std::function<void(ObjectRef, std::optional<std::int64_t>)> ExportGltf;
        std::function<void(ObjectRef)> ExtractObject;
        std::function<void(ObjectRef)> ImportAnimation;
    };
    // `viewMenu` gets the preview's view modes (View > Preview).
    PreviewPlace(QMainWindow& window, OutlineView& outline, const TWad& wad, QMenu& viewMenu, Needs needs);

    PreviewDock* Dock() const { return Dock_; }
    PreviewWindow* Preview() const { return Preview_; }

    // Shows the preview at the current tree line; the first time in a run,
    // the window makes room for it.
    void Open();
    // See TPellomarMain::ShowTextureOf.
    bool ShowTextureOf(const std::string& record, std::int64_t index);
    // The record was loaded or changed: a shown preview shows it now, a
    // hidden one once it is shown again.
    void WadChanged();
    void Suspend();

private:
    void MakeRoom();

    QMainWindow& Window_;
    OutlineView& Outline_;
    Needs Needs_;
    PreviewDock* Dock_ = nullptr;
    PreviewWindow* Preview_ = nullptr;
    bool Placed_ = false; // the window made room for the dock in this run
    bool Stale_ = false;  // the record changed while the dock was hidden
};
