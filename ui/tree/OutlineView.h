#pragma once
// The outline as the window shows it: the tree view over the store the core
// builder fills, with its pictures, the widest line it knows of, the keys of
// its own (`*`, Ctrl+C) and the build that fills it while the message loop
// runs. It knows nothing of the window beyond what it is handed: where its
// texts go, the beep and the error box.
#include "outline/OutlineBuilder.h"
#include "outline/OutlineStore.h"
#include "session/ObjectNaming.h"

#include <QList>
#include <QObject>
#include <QPixmap>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <utility>
#include <vector>

class OutlineModel;
class OutlinePictureDelegate;
class QModelIndex;
class QTreeView;
class QWidget;
struct TWad;

class OutlineView final : public QObject {
    Q_OBJECT
public:
    // What the view tells the window: the message panel's text as it is
    // (the build's "fixing" texts, the view's own reports), the beep, and an
    // error's text for the error box.
    struct Feedback {
        std::function<void(const QString&)> Message;
        std::function<void()> Beep;
        std::function<void(const QString&)> ShowError;
    };
    OutlineView(QWidget* parent, const QList<QPixmap>& pictures, Feedback feedback);

    QTreeView* Tree() const { return Tree_; }
    OutlineModel& Model() const { return *Model_; }
    OutlinePictureDelegate& Pictures() const { return *Pictures_; }
    OutlineStore& Store() { return Store_; }
    const OutlineStore& Store() const { return Store_; }
    OutlineExtent& Extent() { return Extent_; }
    const OutlineExtent& Extent() const { return Extent_; }
    // True when the view shows the store (not in the middle of a build).
    bool Shown() const;
    // The selected line (invalid for none).
    QModelIndex Current() const;

    // The pump, the beep and the "fixing" texts the core builder asks for.
    OutlinePlatform& Platform() { return Platform_; }
    // Fills the store by `build` (the core builder run over the store) with
    // the view detached meanwhile, then shows it. When `build` throws, the
    // lines built so far stay, shown, and the message panel says where it
    // stopped; `stopped` runs, once they are shown, before the error goes on.
    template <class Build, class Stopped>
    void Fill(Build&& build, Stopped&& stopped) {
        Detach();
        try {
            build();
        } catch (...) {
            Show();
            stopped();
            Report(QStringLiteral("Outline stopped after %1 lines").arg(Store_.Count()));
            throw;
        }
        Show();
    }
    void Detach();
    void Clear(); // no lines at all: no WAD, or one whose outline was refused

    // Opens `node` and as many levels below it as show at most
    // kExpandLineLimit lines; says so in the message panel ("Expanded N
    // levels only: ...") when that is not all of them and `tell` is set.
    // What the `*` key does in the tree.
    void ExpandBelow(const QModelIndex& node, bool tell = true);
    static constexpr std::size_t kExpandLineLimit = 100'000;
    // The build's line to select first (its pre-order index), opened with
    // all below it that fit; the top line alone for index 0.
    void ShowFocusNode(std::int32_t focusNodeIndex);
    // Makes the tree's one column as wide as its widest line (known from the
    // build), so the tree scrolls sideways to it; never narrower than the view.
    void FitColumnToLines();
    // Makes room in that column for what is drawn beside these lines' texts
    // (OutlinePictureDelegate::Aside), which the widest line does not count;
    // the lines of an earlier call no longer count.
    void FitColumnToAsides(std::span<const OutlineStore::NodeIndex> lines);

    // 2 for a leaf or an expanded node, 1 for a collapsed node with children.
    int ImageIndex(const QModelIndex& node) const;
    // The picture a row is drawn with now (0 for the selected row).
    int PictureOf(const QModelIndex& node) const;

    // Puts the dump text of the selected line and the lines below it on the clipboard.
    void CopySubtree();
    void CopyLine();
    // The movable or static mesh that the selected line stands for: its own
    // line or a field of it, or for a movable one of its animations or
    // keyframes; found through the line's place, never by its text.
    std::optional<ObjectRef> SelectedObject(const TWad& wad) const;

    // In-place editing of a value: F2, or a double-click on a line without
    // lines below it (a double-click on one with lines below opens it, as
    // before). The window says which lines hold a value an edit can set and
    // gives the text the editor starts from: the value as the line shows it.
    // Enter hands the text typed to Apply once the editor has closed; Esc
    // closes it; Tab applies and goes on to the next value line below.
    struct EditHooks {
        std::function<std::optional<QString>(OutlineStore::NodeIndex)> StartText; // none: no value to edit
        std::function<void(OutlineStore::NodeIndex, const QString&)> Apply;
        std::function<void(const QString&)> NotEditable; // why F2 opened nothing
    };
    void SetEditHooks(EditHooks hooks) { Editing_ = std::move(hooks); }
    // Opens the editor on `index`; false when its line holds no value to edit.
    bool EditLine(const QModelIndex& index);
    bool IsEditing() const;
    // The lines whose texts the store holds anew (an edit, its undo or redo).
    void LinesChanged(std::span<const OutlineStore::NodeIndex> nodes);

    // The lines a line is reached by from the top: its row under each
    // ancestor. Valid across a new outline of the same record for every line
    // before the first one that changed.
    using RowPath = std::vector<std::uint32_t>;
    RowPath PathOf(const QModelIndex& index) const;
    QModelIndex IndexOfPath(const RowPath& path) const; // as far down as the rows lead
    // What the tree shows: which lines are open, the current one and the
    // scroll, kept across a new outline of the same record.
    struct ViewState {
        std::vector<RowPath> Open;
        RowPath Current;
        int Scroll = 0;
        int SideScroll = 0;
    };
    ViewState KeepViewState() const;
    void RestoreViewState(const ViewState& state);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class BuildPlatform final : public OutlinePlatform {
    public:
        explicit BuildPlatform(const Feedback& feedback) : Feedback_(feedback) {}
        void ProcessMessages() override;
        void Beep() override { Feedback_.Beep(); }
        void SetFixText(const std::string& text) override { Feedback_.Message(QString::fromStdString(text)); }

    private:
        const Feedback& Feedback_;
    };

    void Show(); // attaches the model, fits the column
    void Report(const QString& text) { Feedback_.Message(QStringLiteral("  ") + text); }
    // The selected row is marked in the highlight colour while the tree has
    // the keyboard focus, and in a paler one while another tool has it.
    void ShowSelection(bool focused);

    // The editor closed: the text typed is applied and, after Tab, the next
    // value line below is edited; both once the editor is gone.
    void EditorClosed(bool next);
    void EditNextLineAfter(const RowPath& edited);

    Feedback Feedback_;
    EditHooks Editing_;
    std::optional<std::pair<OutlineStore::NodeIndex, QString>> Typed_; // committed, not applied yet
    BuildPlatform Platform_{Feedback_};
    OutlineStore Store_;
    OutlineExtent Extent_;
    std::size_t AsideWidth_ = 0; // pixels the widest line with an aside takes
    QTreeView* Tree_ = nullptr;
    OutlineModel* Model_ = nullptr;
    OutlinePictureDelegate* Pictures_ = nullptr;
};
