#pragma once
// The SKIN vocabulary: the element handlers of both passes, registered with the skin parser, and the
// state of one build of a widget tree (the stacks of open cells, parents, fonts and colours, the queued
// opening and post-open commands). The handler owns the model factory of the same document. GUI thread
// only: the parser calls the handlers on the thread that loads the skin, and nothing here is locked.

#include <cstdint>
#include <deque>
#include <functional>
#include <list>
#include <string>
#include <memory>
#include <utility>

#include "Common/Pellit/Containers/NamedAttributes.h"
#include "Common/Pellit/Core/Command.h"
#include "Common/Pellit/Core/MessageLog.h"
#include "Common/Pellit/Graphics/Color.h"
#include "Common/Pellit/Graphics/Font.h"
#include "Common/Pellit/Layout/LayoutOptions.h"
#include "Common/Pellit/AppEngine/UI/CustomWidgetParser.h"
#include "Common/Pellit/SkinEngine/SkinModelFactory.h"
// For the model-object binders.
#include "Common/Pellit/Core/Capture.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureObjects.h"
#include "Common/Pellit/Graphics/Bitmap.h"
#include <vector>

namespace Pellit::DataModel::Controls {
class CParamViewerConfig;
class ICurveViewer;
class IParamControl;
class IParamViewer;
class IParamViewerConfig;
class ISurfaceViewer;
} // namespace Pellit::DataModel::Controls

namespace Pellit::DataModel::GUIWidgets {
class CPushableImageWidgetGraphics;
}

namespace Pellit::Graphics {
class CTextDrawer;
}

namespace Pellit::GUI::OpenGL {
class I3DObject;
}

namespace Pellit::GUI::Widgets {
class CTextEditBoxBase;
}

namespace Pellit::Graphics {
class I2DGraphics;
}

namespace Pellit::DataModel::GUIWidgets {
class CPushableWidgetState;
}

// For the parameter control elements.
namespace Pellit::DataModel::Controls {
class CParamControl;
}
namespace Pellit::DataModel::GUIWidgets {
class CButtonUserControl;
}

// For the 3D view elements.
namespace Pellit::GUI::OpenGL {
class C3DObjectBase;
}

// For the graph elements.
namespace Pellit::DataModel::GUIWidgets {
class CGUIRulerGraphics;
}

namespace Pellit::GUI {
class CCursor;
class CResourcesManager;
class IMenu;
class ICreatableWidget;
class ILightWidget;
class IWidget;
class IWindow;
class IChildCreate;
namespace Widgets {
class CTooltipBase;
}
namespace OpenGL {
class C3DCompositeObject;
}
} // namespace Pellit::GUI

namespace Pellit::Layout {
enum class ELayoutType : int32_t;
class CGroupLayoutCell;
class CTableLayoutCell;
class IGroupLayoutCell;
class ILayoutCell;
class ILayoutOptions;
} // namespace Pellit::Layout

namespace Pellit::AppEngine {

class CDirectoryMenuBuilder;
class CModelState;
class CPopupMenuWidget;
class CSkinParser;
class ISkinUI;
namespace Binders {
struct CBinderContext;
}

// The keyed list of commands that open windows and widgets once a skin is built.
class ISkinWidgetOpenList
{
public:
    // GUI thread, while the skin is built: takes ownership of the command.
    virtual void Add(const void* key, Core::ICommand* command) = 0;
    // GUI thread, while the skin is built: deletes the command of the first entry with the key and removes
    // the entry.
    virtual void Remove(const void* key) = 0;
    // GUI thread: true for the elements handler's own list, false for a window's.
    virtual bool IsHandlerList() const = 0;
    virtual ~ISkinWidgetOpenList() = default;
};

class CSkinUIElementsHandler : public virtual ISkinWidgetOpenList
{
public:
    // Where the widgets of the next elements go: the window, the native parent widget and the light parent.
    struct CParentContext
    {
        GUI::IWindow* window = nullptr;
        GUI::IWidget* widget = nullptr;
        GUI::ILightWidget* lightParent = nullptr;

        bool operator==(const CParentContext& other) const noexcept
        {
            return window == other.window && widget == other.widget && lightParent == other.lightParent;
        }
    };

    // The inherited build context of a skin user interface, copied into nested builds. The font is owned.
    class CHandlerState
    {
    public:
        CHandlerState();
        CHandlerState(const CHandlerState& other);
        CHandlerState& operator=(const CHandlerState& other);
        ~CHandlerState();

        Layout::IGroupLayoutCell* rootCell = nullptr;
        // The root cell's automatic layout when the state was taken.
        bool rootCellAutoLayout = true;
        Layout::CTableLayoutCell* currentTable = nullptr;
        bool currentTableAutoLayout = true;
        CParentContext parentContext;
        CParentContext currentParentContext;
        GUI::OpenGL::C3DCompositeObject* current3DContainer = nullptr;
        ISkinWidgetOpenList* currentOpenList = nullptr;
        std::unique_ptr<Graphics::CSharedFont> font;
        Graphics::CColor textColor;
        bool lightWidgetsAllowed = true;
    };

    // All borrowed; the log, parser, skin UI and resources manager must outlive the handler. A parent skin
    // UI makes this a nested build (a collection item's).
    CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser* parser, ISkinUI* skinUI,
                           GUI::CResourcesManager* resources, ISkinUI* parentSkinUI);
    CSkinUIElementsHandler(const CSkinUIElementsHandler&) = delete;
    CSkinUIElementsHandler& operator=(const CSkinUIElementsHandler&) = delete;
    ~CSkinUIElementsHandler() override;

    // ISkinWidgetOpenList: the commands that BuildWidgets runs.
    void Add(const void* key, Core::ICommand* command) override;
    void Remove(const void* key) override;
    bool IsHandlerList() const override { return true; }

    // Drops the queued commands and the build stacks and resets the model factory; the base state stays.
    void Reset();
    // The UI elements of the parse pass, after the model's.
    void RegisterHandlers();
    // The model's pre-parse handlers and the id collectors of the UI elements.
    void RegisterPreParseHandlers();
    // Closes the model, lays the root cells out, opens what was queued and runs the post-open commands.
    bool BuildWidgets();
    // An element of the host's own, registered again at every parse pass after the SKIN vocabulary (and
    // so replacing an element of that name). A null close gives the generic close.
    using HostOpen = std::function<bool(CSkinUIElementsHandler&, const Containers::IConstNamedAttributes&)>;
    using HostClose = std::function<bool(CSkinUIElementsHandler&)>;
    void RegisterHostElement(const char* name, HostOpen open, HostClose close, HostOpen preParse = nullptr);
    // Called on the model thread between loads: the element name's occurrences get their widgets from the
    // factory (owned: the handler deletes it), in both passes; a name registered again replaces the
    // earlier factory. False for an empty name or a null factory (an owned one is deleted).
    bool RegisterCustomWidget(const char* name, const ICustomWidgetFactory* factory, bool owned);

    // Nested builds.
    CHandlerState GetState() const;
    void SetBaseState(const CHandlerState& state);
    const CHandlerState& GetBaseState() const noexcept { return baseState; }
    void PushOpenList(ISkinWidgetOpenList* list) { openLists.push_back(list); }
    void PopOpenList();
    void SetShowFlag(bool show) noexcept { showFlag = show; }
    // The collection-item form of the SKIN root: the refresh attributes and the parent's refresh priority.
    // preCompile marks the throw-away item of a collection's pre-compilation: only its model closes with
    // the item flag, so that ordinary items store their objects and compile their scripts.
    bool OpenItemRoot(const Containers::IConstNamedAttributes& attributes, bool preCompile = false);
    // Model values restored once the model is closed (borrowed, null for none), for the skin widget's
    // reopening.
    void SetRestoreState(const CModelState* state) noexcept { restoreState = state; }

    // The build operations that the element handlers share.
    // Copies the current font and text colour, applies the element's to the copies and pushes them;
    // resetFont starts from the default GUI font (windows).
    void PushInheritedStyle(const Containers::IConstNamedAttributes& attributes, bool resetFont);
    bool AddWindow(GUI::IWindow* window, const Containers::IConstNamedAttributes& attributes);
    bool AddNativeWidget(GUI::IWidget* widget, const Containers::IConstNamedAttributes& attributes,
                         const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight, bool applySize);
    bool AddWidgetAdapter(GUI::IWidget* adapter, GUI::ILightWidget* root,
                          const Containers::IConstNamedAttributes& attributes, const Core::C2DSize& requestedSize,
                          bool fitWidth, bool fitHeight, bool applySize);
    bool AddLightWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes,
                        bool mouseSensitiveByDefault, const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight,
                        bool applySize, bool topLevel);
    // The cell, pushed, or null when it could not be made.
    Layout::CGroupLayoutCell* CreateWidgetCell(GUI::IWidget* widget,
                                               const Containers::IConstNamedAttributes& attributes,
                                               const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight,
                                               bool applySize);
    Layout::CGroupLayoutCell* CreateLightWidgetCell(GUI::ILightWidget* widget,
                                                    const Containers::IConstNamedAttributes& attributes,
                                                    const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight,
                                                    bool applySize);
    // The generic close: the parent context restored, then the style and the cell popped.
    bool CloseElement();
    bool CloseWindow();
    // The close of the cell elements: the style and the cell popped (no parent context was pushed).
    bool CloseCell();

    // Stack tops, else the base state's.
    Layout::IGroupLayoutCell* GetCurrentCell() const;
    Layout::CTableLayoutCell* GetCurrentTable() const;
    const CParentContext& GetParentContext() const;
    const CParentContext& GetCurrentParentContext() const noexcept { return currentParentContext; }
    GUI::OpenGL::C3DCompositeObject* GetCurrent3DContainer() const;
    ISkinWidgetOpenList* GetCurrentOpenList();
    const Graphics::CSharedFont& GetCurrentFont() const;
    Graphics::CColor GetCurrentTextColor() const;
    // Pushes a cell (none for an empty level) on the cells stack.
    void PushCellLevel(Layout::IGroupLayoutCell* cell) { cells.push_back(cell); }
    void PushParentContext(const CParentContext& context);
    // Queued for BuildWidgets after the open commands; takes ownership.
    void AddPostOpenCommand(Core::TIReturnCommand<bool>* command) { postOpenCommands.push_back(command); }
    // A top-level cell that BuildWidgets lays out, once: until then it does not lay itself out at every
    // child added. Borrowed.
    void AddCellToLayOut(Layout::ILayoutCell* cell);
    // Makes the innermost cell the root cell of the base state when it has none.
    void TakeRootCell();

    // Windows and widgets nested deeper are refused: the trees that lay them out and draw them recurse.
    static constexpr std::size_t kMaxNesting = 256;
    bool IsNestingTooDeep() const noexcept
    {
        return parentContexts.size() >= kMaxNesting || cells.size() >= kMaxNesting;
    }

    // The id is referenced by the skin (some element or script names it).
    bool IsReferenced(const char* id) const;
    bool IsCollectionItem() const noexcept { return parentSkinUI != nullptr; }
    CSkinModelFactory& GetModelFactory() noexcept { return modelFactory; }
    Core::IMessageLog* GetMessageLog() const noexcept { return log; }
    CSkinParser* GetParser() const noexcept { return parser; }
    ISkinUI* GetSkinUI() const noexcept { return skinUI; }
    ISkinUI* GetParentSkinUI() const noexcept { return parentSkinUI; }
    GUI::CResourcesManager* GetResourcesManager() const noexcept { return resources; }
    std::size_t GetOpenCommandCount() const noexcept { return openCommands.size(); }
    std::size_t GetCellDepth() const noexcept { return cells.size(); }
    std::size_t GetParentContextDepth() const noexcept { return parentContexts.size(); }
    std::size_t GetFontDepth() const noexcept { return fonts.size(); }
    std::size_t GetTextColorDepth() const noexcept { return textColors.size(); }

    // Common widget attributes (parse pass, GUI thread): false when a published property could not be
    // registered.
    bool BindWindowAttributes(GUI::IWindow* window, const Containers::IConstNamedAttributes& attributes);
    bool BindWidgetAttributes(GUI::IWidget* widget, const Containers::IConstNamedAttributes& attributes);
    bool BindLightWidgetAttributes(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes);
    // The element's cursor, owned by the caller, or null.
    GUI::CCursor* ReadCursorAttribute(const Containers::IConstNamedAttributes& attributes);
    // Colours, timing and font of a TOOLTIP or PARAM_TOOLTIP.
    void BindTooltipAttributes(GUI::Widgets::CTooltipBase* tooltip,
                               const Containers::IConstNamedAttributes& attributes);
    // The font native tooltips use: made on first use, kept for the handler's life.
    const Graphics::IFont& GetSystemTooltipFont();
    // "<id>.pushed" of a pushable widget.
    bool PublishPushedState(DataModel::GUIWidgets::CPushableWidgetState* state,
                            const Containers::IConstNamedAttributes& attributes);

    // Layout attributes
    bool BindCellAttributes(Layout::IGroupLayoutCell* cell, const Containers::IConstNamedAttributes& attributes);
    bool BindGroupAttributes(Layout::CGroupLayoutCell* cell, const Containers::IConstNamedAttributes& attributes);
    // Inserts the cell (null: an empty level) into the current group and makes it the current cell.
    bool PushCell(Layout::ILayoutCell* cell, const Containers::IConstNamedAttributes& attributes);
    bool BindLayoutOptions(Layout::ILayoutOptions* options, const Containers::IConstNamedAttributes& attributes);

    // Window controller
    // Queue the opening of a native widget, or of a window or another late-created child, in the current
    // open list.
    void QueueOpenWidget(GUI::IWidget* widget);
    void QueueOpenWindow(GUI::IChildCreate* child);

    // Model-object and control binders
    // All are called by the element handlers during the parse pass, on the GUI thread. The connection
    // binders queue a deferred link from the id attribute (prefix + word) to the widget, run once the
    // document is parsed, and leave an unload command that hands the widget the model's placeholder of
    // the same kind. The widgets are borrowed and must outlive the skin's unload.
    void ConnectParam(Core::TIConnect<DataModel::Objects::ICaptureParam>* widget,
                      const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    void ConnectConstParam(Core::TIConnect<DataModel::Objects::IConstCaptureParam>* widget,
                           const Containers::IConstNamedAttributes& attributes);
    void ConnectCurve(Core::TIConnect<DataModel::Objects::IConstCaptureCurve>* widget,
                      const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    void ConnectSurface(Core::TIConnect<DataModel::Objects::IConstCaptureSurface>* widget,
                        const Containers::IConstNamedAttributes& attributes);
    void ConnectConstString(Core::TIConnect<DataModel::Objects::IConstCaptureString>* widget,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    void ConnectString(Core::TIConnect<DataModel::Objects::ICaptureString>* widget,
                       const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    void ConnectParamInfo(DataModel::Controls::CParamViewerConfig* config,
                          const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    // "action", else "action_id".
    void ConnectAction(Core::TIConnect<DataModel::Objects::IConstAction>* widget,
                       const Containers::IConstNamedAttributes& attributes);
    // The attribute groups of viewers and controls; false when a published property was refused.
    bool BindViewAttributes(DataModel::Controls::IParamViewerConfig* config,
                            const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    bool BindControlAttributes(DataModel::Controls::IParamControl* control,
                               const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    bool PublishControlValue(DataModel::Controls::IParamControl* control,
                             const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    bool BindMeterAttributes(DataModel::Controls::IParamViewer* viewer,
                             const Containers::IConstNamedAttributes& attributes);
    bool BindCurveViewerAttributes(DataModel::Controls::ICurveViewer* viewer,
                                   const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    bool BindSurfaceViewerAttributes(DataModel::Controls::ISurfaceViewer* viewer,
                                     const Containers::IConstNamedAttributes& attributes, const char* prefix = nullptr);
    // The current font and text colour, fit_text and the text format record. True.
    bool BindTextAttributes(Graphics::CTextDrawer* drawer, const Containers::IConstNamedAttributes& attributes);
    // Colours, edges, font, change_on_type and the native widget attributes, then the box is added as a
    // native widget of its requested size; its close handler pops what that pushed.
    bool BindEditBoxAttributes(GUI::Widgets::CTextEditBoxBase* box,
                               const Containers::IConstNamedAttributes& attributes);
    // An image with its transparency and mouse masks, through the resources manager's cache; the mouse
    // mask comes from its own file, else, for an image with alpha, from the alpha channel. The caller owns
    // the shares.
    struct CLoadedImage
    {
        std::unique_ptr<Graphics::ISharedImage> image;
        std::unique_ptr<Graphics::ISharedBitmap> mouseMask;
        bool hasAlpha = false;
    };
    CLoadedImage LoadImageWithMasks(const Containers::IConstNamedAttributes& attributes,
                                    const std::vector<const char*>& parts);
    CLoadedImage LoadImageAttribute(const Containers::IConstNamedAttributes& attributes, const char* name);
    // The five state images ("image" and its "_disabled", "_hover", "_focus", "_pushed" forms), then the
    // widget takes the size of the largest. True.
    bool LoadStateImages(DataModel::GUIWidgets::CPushableImageWidgetGraphics* widget,
                         const Containers::IConstNamedAttributes& attributes);
    // opacity, visible, the position, then "<id>.opacity" and "<id>.visible".
    bool Bind3DObjectAttributes(GUI::OpenGL::I3DObject* object, const Containers::IConstNamedAttributes& attributes);

    // UI helper classes
    // The deferred entry of a MENU_ITEM, MENU_SEPARATOR or FILE_SELECT_MENU in its menu: queued during the
    // parse pass, run once the model objects exist (GUI thread). It adds the entry (a sub-menu, an action,
    // a text or a separator) and keeps its check mark on the checked parameter.
    class CMenuItemConnect : public virtual Core::TIReturnCommand<bool>
    {
    public:
        // holder: the connection of the enclosing item, whose sub-menu takes this entry once made; else
        // the parent menu does (either may be null). All borrowed; the handler and menus must outlive
        // the run. hasChildren: the entry is a sub-menu.
        CMenuItemConnect(CSkinUIElementsHandler& handler, CMenuItemConnect* holder, GUI::IMenu* parentMenu,
                         bool hasChildren);

        void SetText(const char* text) { this->text = text != nullptr ? text : ""; }
        void SetActionId(const char* id) { actionId = id != nullptr ? id : ""; }
        void SetCheckedParamId(const char* id) { checkedParamId = id != nullptr ? id : ""; }
        void SetSeparator(bool separator) noexcept { this->separator = separator; }
        // An item with items written inside it becomes a sub-menu.
        void SetHasChildren(bool value) noexcept { hasChildren = value; }
        // The entry of a file menu: the sub-menu that the builder (borrowed, must outlive the run) made and
        // fills, handed over to the menu that shows it.
        void SetFilesBuilder(CDirectoryMenuBuilder* builder) noexcept { filesBuilder = builder; }
        // The sub-menu made by Execute, owned by the menu it was added to; null before.
        GUI::IMenu* GetSubMenu() const noexcept { return subMenu; }

        // False when the action or the checked parameter does not exist; the entry is added anyway
        // ("Action Not Found" for a missing action).
        bool Execute() override;

    private:
        std::string text;
        std::string actionId;
        std::string checkedParamId;
        bool hasChildren;
        CSkinUIElementsHandler& handler;
        CMenuItemConnect* holder;
        GUI::IMenu* parentMenu;
        GUI::IMenu* subMenu = nullptr;
        bool separator = false;
        CDirectoryMenuBuilder* filesBuilder = nullptr;
    };

    // Model thread, pre-parse: adds the ids that the named attributes of an element hold (null names
    // are skipped) to the referenced ids. True.
    bool CollectReferencedIds(const char* const* names, size_t count,
                              const Containers::IConstNamedAttributes& attributes);

protected:
    using OpenHandler = bool (CSkinUIElementsHandler::*)(const Containers::IConstNamedAttributes&);
    using CloseHandler = bool (CSkinUIElementsHandler::*)();
    // The parser owns the commands that wrap the members.
    void AddOpenHandler(const char* element, OpenHandler member);
    void AddCloseHandler(const char* element, CloseHandler member);
    void AddPreParseHandler(const char* element, OpenHandler member);
    void Message(uint32_t level, const char* text);

private:
    // Each group of elements registers its parse-pass handlers from its own source file, in the order of
    // the SKIN vocabulary; later registrations of a name replace earlier ones.
    void RegisterElementGroups();
    bool CollectView3DIds(const Containers::IConstNamedAttributes& attributes);
    // The pre-parse of an element that refers to no id.
    bool PreParseNothing(const Containers::IConstNamedAttributes&) { return true; }
    // The published "<id>.visible" of a widget cell, when referenced.
    bool PublishCellVisibility(Layout::CGroupLayoutCell* cell, const Containers::IConstNamedAttributes& attributes);
    bool FinishWidgetCell(Layout::CGroupLayoutCell* cell, const Containers::IConstNamedAttributes& attributes,
                          const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight, bool applySize);
    void PopStyle();
    void PopCellLevel();
    // The levels a refused element's close pops (an empty cell level, the parent context again), with an
    // error the first time in a build. False.
    bool RefuseNested();

    Core::IMessageLog* log;
    CSkinParser* parser;
    GUI::CResourcesManager* resources;
    ISkinUI* skinUI;
    ISkinUI* parentSkinUI;
    bool showFlag = true;
    CSkinModelFactory modelFactory;
    std::deque<Layout::IGroupLayoutCell*> cells;
    std::deque<Layout::CTableLayoutCell*> tables;
    std::deque<GUI::OpenGL::C3DCompositeObject*> containers3D;
    std::deque<CParentContext> parentContexts;
    std::deque<std::unique_ptr<Graphics::CSharedFont>> fonts;
    std::deque<Graphics::CColor> textColors;
    std::deque<ISkinWidgetOpenList*> openLists;
    // The lease on which the UI collection item factories made in this build hold a temporary open list;
    // BuildWidgets ends it.
    std::shared_ptr<const void> openListLease = std::make_shared<int>(0);
    CParentContext currentParentContext;
    CHandlerState baseState;
    std::list<std::pair<const void*, Core::ICommand*>> openCommands;
    std::list<Core::TIReturnCommand<bool>*> postOpenCommands;
    std::list<Layout::ILayoutCell*> cellsToLayOut;
    const CModelState* restoreState = nullptr;
    bool nestingReported = false;
    struct CHostElement
    {
        std::string name;
        HostOpen open;
        HostClose close;
        // Null: the element refers to no id.
        HostOpen preParse;
    };
    std::list<CHostElement> hostElements;
    // Custom widgets
    std::list<std::unique_ptr<CCustomWidgetParser>> customWidgets;

    // Common widget attributes
    // What the shared binders need of this build.
    Binders::CBinderContext MakeBinderContext();
    std::unique_ptr<Graphics::IFont> systemTooltipFont;

    // Private font elements
    void RegisterFontElementHandlers();
    // LOAD_FONT, called on the GUI thread while the skin is built: installs the "file" for the process until
    // the skin is cleared.
    bool OnLoadFont(const Containers::IConstNamedAttributes& attributes);

    // Parameter control elements
    // Open handlers of the parse pass (GUI thread): the widget is created over the model's placeholder,
    // bound, given its images and inserted; false when a binding, image or exposure failed.
    void RegisterParamControlElementHandlers();
    // Queues the control's connection and reads the control attribute group.
    bool BindParamControl(DataModel::Controls::CParamControl& control,
                          const Containers::IConstNamedAttributes& attributes);
    // "<id>.loop" of a stepping button, when referenced.
    bool PublishLoop(DataModel::GUIWidgets::CButtonUserControl& button,
                     const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleParamToggleSwitch(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamButton(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleParamButton(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamSlider(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamMeter(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamLinearMeter(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamKnob(const Containers::IConstNamedAttributes& attributes);
    bool OnImageParamMenuButton(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleParamMenuButton(const Containers::IConstNamedAttributes& attributes);

    // Parameter text and tooltip elements
    // Open handlers of the parse pass (GUI thread), on the pattern of the parameter controls.
    void RegisterParamTextElementHandlers();
    bool OnParamText(const Containers::IConstNamedAttributes& attributes);
    bool OnParamTextControl(const Containers::IConstNamedAttributes& attributes);
    bool OnParamTextEditBox(const Containers::IConstNamedAttributes& attributes);
    bool OnTooltip(const Containers::IConstNamedAttributes& attributes);
    bool OnParamTooltip(const Containers::IConstNamedAttributes& attributes);
    // A tooltip's element pushes nothing, so its close pops nothing.
    bool CloseTooltip() { return true; }
    // Takes ownership of the tooltip, which the skin UI deletes first at unload, and queues its creation in
    // the innermost open widget, native widget or window; outside all of them it stays unattached.
    void AttachTooltip(GUI::Widgets::CTooltipBase& tooltip, const Containers::IConstNamedAttributes& attributes);

    // System control elements
    // Open handlers of the parse pass (GUI thread): native controls, inserted as native widgets.
    void RegisterSystemControlElementHandlers();
    bool OnSystemParamCheckBox(const Containers::IConstNamedAttributes& attributes);
    bool OnSystemParamDropDownList(const Containers::IConstNamedAttributes& attributes);
    bool OnSystemActionButton(const Containers::IConstNamedAttributes& attributes);

    // Layout elements
    // Parse-pass handlers, GUI thread. The cell elements close with CloseCell.
    void RegisterLayoutElementHandlers();
    bool OnColumn(const Containers::IConstNamedAttributes& attributes);
    bool OnRow(const Containers::IConstNamedAttributes& attributes);
    bool OnCell(const Containers::IConstNamedAttributes& attributes);
    bool OnLayerStack(const Containers::IConstNamedAttributes& attributes);
    bool OnTable(const Containers::IConstNamedAttributes& attributes);
    bool CloseTable();
    // Adds a row to the innermost table; the cells of the next elements go into it.
    bool OnTableRow(const Containers::IConstNamedAttributes& attributes);
    bool CloseTableRow();
    bool OnImageGroupBox(const Containers::IConstNamedAttributes& attributes);
    // COLUMN, ROW, LAYER_STACK and CELL: a group cell of the type, pushed.
    bool OpenGroupCell(const Containers::IConstNamedAttributes& attributes, Layout::ELayoutType type);
    // The refusal of a cell element nested too deep: an empty cell level, no parent context. False.
    bool RefuseNestedCell();

    // Text and image elements
    // Parse-pass handlers, GUI thread; all close with CloseElement.
    void RegisterTextImageElementHandlers();
    bool OnText(const Containers::IConstNamedAttributes& attributes);
    bool OnTextField(const Containers::IConstNamedAttributes& attributes);
    bool OnTextEditBox(const Containers::IConstNamedAttributes& attributes);
    bool OnImage(const Containers::IConstNamedAttributes& attributes);
    // Binds the text format to the drawer and adds the widget at the size of its text, each side that
    // "width" or "height" sets replaced.
    bool AddTextWidget(GUI::ILightWidget* widget, Graphics::CTextDrawer& drawer,
                       const Containers::IConstNamedAttributes& attributes, bool mouseSensitiveByDefault);

    // UI collections
    // COLLECTION and FOREACH of the parse pass, GUI thread: the model's handlers, with an item factory
    // that builds the element's content as user interface for every item.
    void RegisterUICollectionElementHandlers();
    bool OnUICollectionOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnUICollectionClose();
    bool OnUIForEachOpen(const Containers::IConstNamedAttributes& attributes);
    bool OnUIForEachClose();
    // The recorded content as an item factory over this build's state; null without content.
    ISkinCollectionItemFactory* MakeUICollectionItemFactory();

    // Graph elements
    // Open handlers of the parse pass (GUI thread): display-only graphs over the model's placeholders,
    // bound, given their lines, colours and exposures and inserted without mouse sensitivity.
    void RegisterGraphElementHandlers();
    // Inserts a graph of "width" x "height", -1 or none leaving a dimension automatic.
    bool AddGraphWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes);
    // The value format, colour, margin, label alignment and font of a curve scale.
    bool BindCurveScale(DataModel::GUIWidgets::CGUIRulerGraphics& drawer,
                        const Containers::IConstNamedAttributes& attributes, bool vertical);
    bool OnGrid(const Containers::IConstNamedAttributes& attributes);
    bool OnRuler(const Containers::IConstNamedAttributes& attributes);
    bool OnColorScale(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveGraph(const Containers::IConstNamedAttributes& attributes);
    bool OnXYCurvesGraph(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveGrid(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveXScale(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveYScale(const Containers::IConstNamedAttributes& attributes);
    bool OnSurfaceColorMap2DPlot(const Containers::IConstNamedAttributes& attributes);
    bool OnCurveOverTimeColorMap(const Containers::IConstNamedAttributes& attributes);

    // Pad and joystick elements
    // Open handlers of the parse pass (GUI thread): widgets that drive two to six parameters, one control
    // per axis with the axis prefix on its attributes.
    void RegisterPadElementHandlers();
    // The warning of a pad without any axis id; axes names them ("x or y").
    void WarnUnconnectedPad(const char* axes);
    // Inserts a pad of "width" x "height", mouse sensitive by default.
    bool AddPadWidget(GUI::ILightWidget* widget, const Containers::IConstNamedAttributes& attributes);
    bool OnXYZParamScratchPad(const Containers::IConstNamedAttributes& attributes);
    bool OnXYParamPad(const Containers::IConstNamedAttributes& attributes);
    bool OnXYZoomSelectPad(const Containers::IConstNamedAttributes& attributes);
    bool OnXYZImageParamJoystick(const Containers::IConstNamedAttributes& attributes);

    // 3D view elements
    // Open and close handlers of the parse pass (GUI thread): the view pushes its scene's root on the stack
    // of open 3D objects, each object element adds itself to the top entry and pushes its own group.
    void RegisterView3DElementHandlers();
    bool OnView3D(const Containers::IConstNamedAttributes& attributes);
    bool CloseView3D();
    bool Close3DObject();
    // Adds the object to the innermost open 3D object inside a group that becomes the new innermost one;
    // without an open view it reports the error, deletes the object and answers false.
    bool Add3DObject(GUI::OpenGL::C3DObjectBase* object);
    bool OnColorSurface3D(const Containers::IConstNamedAttributes& attributes);
    bool OnXYCurves3D(const Containers::IConstNamedAttributes& attributes);
    bool OnGrid3D(const Containers::IConstNamedAttributes& attributes);
    bool OnGLObject3D(const Containers::IConstNamedAttributes& attributes);

    // Action button, widget and window elements
    // Open handlers of the parse pass (GUI thread); false when a binding, image or exposure failed.
    void RegisterActionWidgetElementHandlers();
    bool OnImageActionButton(const Containers::IConstNamedAttributes& attributes);
    bool OnInvisibleActionButton(const Containers::IConstNamedAttributes& attributes);
    bool OnWidget(const Containers::IConstNamedAttributes& attributes);
    // The window and its root WIDGET, both closed by CloseWindow.
    bool OnWindow(const Containers::IConstNamedAttributes& attributes);

    // Menu elements
    // Open and close handlers of the parse pass (GUI thread); false when the element is refused or an
    // exposure failed.
    void RegisterMenuElementHandlers();
    bool OnPopupMenu(const Containers::IConstNamedAttributes& attributes);
    bool ClosePopupMenu();
    bool OnMenuItem(const Containers::IConstNamedAttributes& attributes);
    bool CloseMenuItem();
    bool OnMenuSeparator(const Containers::IConstNamedAttributes& attributes);
    bool OnFileSelectMenu(const Containers::IConstNamedAttributes& attributes);
    // A pop-up menu widget owned by the skin model, attached to the innermost open parent, with its
    // "<id>.Popup" when referenced; ok turns false when that exposure was refused.
    CPopupMenuWidget* CreatePopupMenuWidget(const Containers::IConstNamedAttributes& attributes, bool& ok);
    // The entry of the innermost open item or, outside any, of the current pop-up menu, queued with the
    // links; null (with an error) outside every menu.
    std::shared_ptr<CMenuItemConnect> QueueMenuEntry(bool separator);
    CPopupMenuWidget* currentPopupMenu = nullptr;
    // POPUP_MENU elements open, the refused inner ones included.
    std::size_t popupMenuDepth = 0;
    // Null for a refused item.
    std::vector<std::shared_ptr<CMenuItemConnect>> openMenuItems;

    // Sub-skin elements
    // PSML_WIDGET and PSML_WINDOW (GUI thread): a WIDGET, resp. a WINDOW with its root, holding a sub-skin
    // that loads once the skin is built; the pre-parse handlers add the ids the sub-skin names to this
    // skin's referenced ids.
    void RegisterSubSkinElementHandlers();
    void RegisterSubSkinPreParseHandlers();
    bool OnPsmlWidget(const Containers::IConstNamedAttributes& attributes);
    bool OnPsmlWindow(const Containers::IConstNamedAttributes& attributes);
    bool PreParsePsmlWidget(const Containers::IConstNamedAttributes& attributes);
    bool PreParsePsmlWindow(const Containers::IConstNamedAttributes& attributes);
    // Gives a sub-skin's handlers this handler's host elements and custom action types.
    std::function<void(CSkinUIElementsHandler&)> MakeHostElementsSetup() const;
    // The sub-skin builds and pre-loads of this handler's current pass, at every depth.
    int subSkinBuilds = 0;
    int subSkinPreLoads = 0;
};

} // namespace Pellit::AppEngine
