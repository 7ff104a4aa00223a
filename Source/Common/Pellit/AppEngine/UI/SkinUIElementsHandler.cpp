/*
 * Turns the elements of a skin document into layout cells, widgets and model entries, in two
 * passes. The pre-parse records the ids that elements name, and the parse pass consults that
 * record, for instance to publish a widget's visibility only when something refers to it. Handlers
 * that open an element push levels on the cell, style and parent context stacks, the close
 * handlers pop them, and the base state answers when a stack is empty. Widgets are not opened
 * while elements are read: their commands wait in the open list until BuildWidgets has closed the
 * model, and then run in order.
 */
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"

#include <string>

#include "Common/Pellit/AppEngine/Model/ModelState.h"
#include "Common/Pellit/AppEngine/UI/CustomActions.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/AppEngine/UI/UIHelpers.h"
#include "Common/Pellit/DataModel/Capture/CaptureValueWrapper.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/DataModel/Objects/EnumToText.h"
#include "Common/Pellit/DataModel/Objects/ParamValueToText.h"
#include "Common/Pellit/GUI/Widgets/LightWidgetAdapter.h"
#include "Common/Pellit/Layout/TableLayoutCell.h"
#include "Common/Pellit/Layout/WidgetLayoutCells.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;
using DataModel::Objects::CParamInfo;
using DataModel::Objects::IConstParamInfo;

std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Compares the whole value, case included. A missing attribute equals no word, which lets callers
// express defaults: testing for "true" means off unless asked for, and negating a test for "false"
// means on unless refused.
bool Equals(const IConstNamedAttributes& attributes, const char* name, const char* word)
{
    const char* value = attributes.GetValue(name);
    return value != nullptr && std::string(value) == word;
}

// The attributes whose texts the pre-parse records as referenced ids, per element.
struct CCollectedIds
{
    // Places a group does not fill are null and are skipped by the readers. The group of TEXT uses
    // 4 of the 17 names and 1 of the 7 attributes; a group that outgrows either array needs a
    // larger bound here.
    const char* elements[17];
    // The bound of 7 is repeated in CCollectIdsCommand, in its reference type and in the count it
    // passes on, so these have to change together.
    const char* attributes[7];
};

// The elements of the parse pass; the pre-parse knows them too, so that it calls none of them unknown.
const char* const kVocabulary[] = {
    "LOAD_FONT",
    "COLUMN",
    "ROW",
    "CELL",
    "LAYER_STACK",
    "TABLE",
    "TABLE_ROW",
    "IMAGE_GROUP_BOX",
    "WINDOW",
    "WIDGET",
    "PSML_WINDOW",
    "PSML_WIDGET",
    "TEXT",
    "TEXT_FIELD",
    "TEXT_EDIT_BOX",
    "IMAGE",
    "IMAGE_PARAM_BUTTON",
    "IMAGE_PARAM_TOGGLE_SWITCH",
    "INVISIBLE_PARAM_TOGGLE_SWITCH",
    "IMAGE_PARAM_SLIDER",
    "IMAGE_PARAM_METER",
    "IMAGE_PARAM_LINEAR_METER",
    "IMAGE_PARAM_KNOB",
    "IMAGE_PARAM_MENU_BUTTON",
    "INVISIBLE_PARAM_MENU_BUTTON",
    "XYZ_PARAM_SCRATCH_PAD",
    "XYZ_IMAGE_PARAM_JOYSTICK",
    "XY_PARAM_PAD",
    "XY_ZOOM_SELECT_PAD",
    "PARAM_TEXT",
    "PARAM_TEXT_EDIT_BOX",
    "INVISIBLE_PARAM_BUTTON",
    "PARAM_TEXT_CONTROL",
    "PARAM_TOOLTIP",
    "TOOLTIP",
    "RULER",
    "COLOR_SCALE",
    "GRID",
    "CURVE_GRAPH",
    "XY_CURVES_GRAPH",
    "CURVE_GRID",
    "CURVE_XSCALE",
    "CURVE_YSCALE",
    "CURVE_OVER_TIME_COLOR_MAP",
    "SURFACE_COLORMAP_2DPLOT",
    "IMAGE_ACTION_BUTTON",
    "INVISIBLE_ACTION_BUTTON",
    "POPUP_MENU",
    "MENU_ITEM",
    "MENU_SEPARATOR",
    "FILE_SELECT_MENU",
    "VIEW_3D",
    "XY_CURVES_3D",
    "COLOR_SURFACE_3D",
    "GRID_3D",
    "GL_OBJECT_3D",
    "SYSTEM_PARAM_CHECKBOX",
    "SYSTEM_PARAM_DROPDOWN_LIST",
    "SYSTEM_ACTION_BUTTON",
};

// An id recorded by no entry here, and by no other pre-parse handler, counts as unreferenced in
// the parse pass. An attribute that an element does not carry costs nothing, as missing values are
// skipped. Keep each element in one group: the registrations follow one another and a later one
// for the same name wins.
const CCollectedIds kCollectedIds[] = {
    {{"TEXT", "TEXT_FIELD", "TEXT_EDIT_BOX", "TOOLTIP"}, {"string_id"}},
    {{"IMAGE_PARAM_BUTTON", "IMAGE_PARAM_TOGGLE_SWITCH", "INVISIBLE_PARAM_TOGGLE_SWITCH", "IMAGE_PARAM_SLIDER",
      "IMAGE_PARAM_METER", "IMAGE_PARAM_LINEAR_METER", "IMAGE_PARAM_KNOB", "IMAGE_PARAM_MENU_BUTTON",
      "INVISIBLE_PARAM_MENU_BUTTON", "PARAM_TEXT", "PARAM_TEXT_EDIT_BOX", "INVISIBLE_PARAM_BUTTON",
      "PARAM_TEXT_CONTROL", "PARAM_TOOLTIP", "SYSTEM_PARAM_CHECKBOX", "SYSTEM_PARAM_DROPDOWN_LIST"},
     {"param_id"}},
    {{"XYZ_PARAM_SCRATCH_PAD", "XYZ_IMAGE_PARAM_JOYSTICK", "XY_PARAM_PAD"}, {"x_param_id", "y_param_id", "z_param_id"}},
    {{"XY_ZOOM_SELECT_PAD"},
     {"x_param_id", "y_param_id", "x_zoom_param_id", "y_zoom_param_id", "x_offset_param_id", "y_offset_param_id"}},
    {{"COLOR_SCALE", "RULER"}, {"param_info_id"}},
    {{"GRID", "GRID_3D"}, {"x_param_info_id", "y_param_info_id", "z_param_info_id"}},
    {{"CURVE_GRAPH", "CURVE_GRID", "CURVE_XSCALE", "CURVE_YSCALE", "CURVE_OVER_TIME_COLOR_MAP"}, {"curve_id"}},
    {{"XY_CURVES_GRAPH", "XY_CURVES_3D"}, {"x_curve_id", "y_curve_id"}},
    {{"SURFACE_COLORMAP_2DPLOT", "COLOR_SURFACE_3D"}, {"surface_id"}},
    {{"IMAGE_ACTION_BUTTON", "INVISIBLE_ACTION_BUTTON", "SYSTEM_ACTION_BUTTON"}, {"action_id", "action"}},
    {{"MENU_ITEM"}, {"action_id", "action", "checked_param_id"}},
    // The index and check parameters too: a model PARAM is made only when something names it.
    {{"FILE_SELECT_MENU"},
     {"file_path_string_id", "file_name_string_id", "root_path_index_param_id", "checked_param_id"}},
};

// The pre-parse handler of one group of elements: records the ids its attributes name.
class CCollectIdsCommand : public Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
{
public:
    CCollectIdsCommand(CSkinUIElementsHandler& handler, const char* const (&names)[7]) : handler(handler), names(names)
    {}
    bool Execute(const IConstNamedAttributes& attributes) override
    {
        return handler.CollectReferencedIds(names, 7, attributes);
    }

private:
    CSkinUIElementsHandler& handler;
    // Refers to the attribute array inside kCollectedIds instead of copying it; that table has
    // static lifetime, so the reference stays valid for as long as the parser keeps the command.
    const char* const (&names)[7];
};

// A host element's handlers over the handler they belong to.
class CHostOpenCommand : public Core::TIArgReturnCommand<bool, const IConstNamedAttributes&>
{
public:
    CHostOpenCommand(CSkinUIElementsHandler& handler, CSkinUIElementsHandler::HostOpen open)
        : handler(handler),
          open(std::move(open))
    {}
    // The function is called without a test for emptiness, because both places that register this
    // command check it first.
    bool Execute(const IConstNamedAttributes& attributes) override { return open(handler, attributes); }

private:
    CSkinUIElementsHandler& handler;
    CSkinUIElementsHandler::HostOpen open;
};

class CHostCloseCommand : public Core::TIReturnCommand<bool>
{
public:
    CHostCloseCommand(CSkinUIElementsHandler& handler, CSkinUIElementsHandler::HostClose close)
        : handler(handler),
          close(std::move(close))
    {}
    // A host element without a close function is closed like a built-in widget: one parent
    // context, one style and one cell level are popped. Its open function must therefore have
    // pushed exactly these, or the enclosing element loses a level.
    bool Execute() override { return close ? close(handler) : handler.CloseElement(); }

private:
    CSkinUIElementsHandler& handler;
    CSkinUIElementsHandler::HostClose close;
};

// "<id>.visible" of a widget cell: the widget's own flag, so that a hidden widget keeps its room (the
// cell's "display" gives it up).
template <class Cell, class Exposure>
bool PublishWidgetVisibility(ISkinModel& model, Exposure* exposure, Cell* cell, const std::string& id)
{
    using CVisibility = DataModel::TCaptureValueWrapper<Cell, IConstParamInfo, CParamInfo, bool>;
    auto* wrapper = new CVisibility(cell, &Cell::IsWidgetVisible, &Cell::SetWidgetVisible, nullptr, nullptr, nullptr,
                                    nullptr, nullptr);
    // The info describes a boolean from 0 to 1 and takes the cell's flag as it stands at this
    // moment: 1.0 for a visible widget, 0.0 for one that is already hidden. The flag must
    // therefore be set before the visibility is published.
    wrapper->GetInfoObject().CopyFrom(CParamInfo(DataModel::Objects::ParamTypeBoolean, 0.0, 1.0,
                                                 cell->IsWidgetVisible() ? 1.0 : 0.0, id.c_str(), nullptr, nullptr,
                                                 new DataModel::Objects::CEnumToText("Hide;Show")));
    return model.AddParamWrapper(id.c_str(), wrapper, exposure, 1);
}

} // namespace

// ---- the build state ---------------------------------------------------------------------------------

CSkinUIElementsHandler::CHandlerState::CHandlerState()
    : font(std::make_unique<Graphics::CSharedFont>(Graphics::GetFontManager(), Graphics::GetDefaultFontDescription()))
{
    // Weight and underline are set here whatever the default font description says of them, so the
    // outermost style is the same for every build that inherits nothing.
    font->SetWeight(400);
    font->SetUnderline(false);
}

// Written by hand because the font is held by a unique pointer. The copy gets a font of its own,
// while cells, tables and the other pointers are shared with the source. A new field has to be
// added here and in the assignment below, or it is silently left out of nested builds.
CSkinUIElementsHandler::CHandlerState::CHandlerState(const CHandlerState& other)
    : rootCell(other.rootCell),
      rootCellAutoLayout(other.rootCellAutoLayout),
      currentTable(other.currentTable),
      currentTableAutoLayout(other.currentTableAutoLayout),
      parentContext(other.parentContext),
      currentParentContext(other.currentParentContext),
      current3DContainer(other.current3DContainer),
      currentOpenList(other.currentOpenList),
      font(std::make_unique<Graphics::CSharedFont>(*other.font)),
      textColor(other.textColor),
      lightWidgetsAllowed(other.lightWidgetsAllowed)
{}

CSkinUIElementsHandler::CHandlerState& CSkinUIElementsHandler::CHandlerState::operator=(const CHandlerState& other)
{
    if (this == &other)
        return *this;
    rootCell = other.rootCell;
    rootCellAutoLayout = other.rootCellAutoLayout;
    currentTable = other.currentTable;
    currentTableAutoLayout = other.currentTableAutoLayout;
    parentContext = other.parentContext;
    currentParentContext = other.currentParentContext;
    current3DContainer = other.current3DContainer;
    currentOpenList = other.currentOpenList;
    // A fresh font replaces the old one, so changing one state's font later does not reach the
    // other.
    font = std::make_unique<Graphics::CSharedFont>(*other.font);
    textColor = other.textColor;
    lightWidgetsAllowed = other.lightWidgetsAllowed;
    return *this;
}

CSkinUIElementsHandler::CHandlerState::~CHandlerState() = default;

// ---- construction and registration -------------------------------------------------------------------

CSkinUIElementsHandler::CSkinUIElementsHandler(Core::IMessageLog* log, CSkinParser* parser, ISkinUI* skinUI,
                                               GUI::CResourcesManager* resources, ISkinUI* parentSkinUI)
    : log(log),
      parser(parser),
      resources(resources),
      skinUI(skinUI),
      parentSkinUI(parentSkinUI),
      modelFactory(log, parser, skinUI != nullptr ? &skinUI->GetModel() : nullptr,
                   parentSkinUI != nullptr ? &parentSkinUI->GetModel() : nullptr)
{
    // A null skin UI is fine here: the cast then gives null as well and no capture is set.
    if (auto* capture = dynamic_cast<Core::ICapture*>(skinUI))
        modelFactory.SetSkinCapture(capture);
    // Resets the model factory too, so it stands before the custom actions and handlers that are
    // registered with that factory.
    Reset();
    RegisterBuiltInCustomActions(modelFactory);
    RegisterHandlers();
}

// Deletes the commands still waiting when a build was abandoned before BuildWidgets; the lists
// hold plain pointers and would not free them.
CSkinUIElementsHandler::~CSkinUIElementsHandler() { Reset(); }

void CSkinUIElementsHandler::AddOpenHandler(const char* element, OpenHandler member)
{
    // The parser must exist at this point: RegisterHandlers and RegisterPreParseHandlers return
    // early when it is null. The command is bound to this handler, which has to stay alive while
    // the parser can still call it.
    parser->RegisterOpenHandler(
        element, new Core::TArgReturnCommand<CSkinUIElementsHandler, bool, const IConstNamedAttributes&>(this, member));
}

void CSkinUIElementsHandler::AddCloseHandler(const char* element, CloseHandler member)
{
    parser->RegisterCloseHandler(element, new Core::TReturnCommand<CSkinUIElementsHandler, bool>(this, member));
}

void CSkinUIElementsHandler::AddPreParseHandler(const char* element, OpenHandler member)
{
    // The parser has no separate kind of handler for the pre-parse. These are ordinary open
    // handlers under the same element names as those of the parse pass, so which pass is served
    // depends on which set was registered last.
    AddOpenHandler(element, member);
}

void CSkinUIElementsHandler::Message(uint32_t level, const char* text)
{
    // The log is optional; without one the text is dropped, and a failure shows only in the return
    // value of the caller.
    if (log != nullptr)
        log->AddMessage(level, text, 0);
}

void CSkinUIElementsHandler::RegisterHandlers()
{
    if (parser == nullptr)
        return;
    modelFactory.RegisterHandlers();
    RegisterElementGroups();
    // Host elements come after the built-in groups, so one that reuses a built-in name is
    // registered later than the element it shadows.
    for (const CHostElement& element : hostElements) {
        if (element.open)
            parser->RegisterOpenHandler(element.name.c_str(), new CHostOpenCommand(*this, element.open));
        parser->RegisterCloseHandler(element.name.c_str(), new CHostCloseCommand(*this, element.close));
    }
}

// Only stores the element. The constructor has registered its handlers by then, so a host element
// reaches the parser with the next call of RegisterHandlers or RegisterPreParseHandlers. A null or
// empty name is ignored.
void CSkinUIElementsHandler::RegisterHostElement(const char* name, HostOpen open, HostClose close, HostOpen preParse)
{
    if (name != nullptr && *name != '\0')
        hostElements.push_back(CHostElement{name, std::move(open), std::move(close), std::move(preParse)});
}

void CSkinUIElementsHandler::RegisterElementGroups()
{
    RegisterFontElementHandlers();
    RegisterParamControlElementHandlers();
    RegisterParamTextElementHandlers();
    RegisterSystemControlElementHandlers();
    RegisterLayoutElementHandlers();
    RegisterTextImageElementHandlers();
    RegisterUICollectionElementHandlers();
    RegisterGraphElementHandlers();
    RegisterPadElementHandlers();
    RegisterView3DElementHandlers();
    RegisterActionWidgetElementHandlers();
    RegisterMenuElementHandlers();
    RegisterSubSkinElementHandlers();
}

// Registers from the general to the special and relies on a later handler replacing an earlier
// one. TEXT, for example, first gets the handler that does nothing and afterwards the collector
// for "string_id". Moving the vocabulary loop to the end would silence the collectors.
void CSkinUIElementsHandler::RegisterPreParseHandlers()
{
    if (parser == nullptr)
        return;
    // The model's own pre-parse handlers (COLLECTION and FOREACH among them) come after, and win.
    for (const char* element : kVocabulary)
        AddPreParseHandler(element, &CSkinUIElementsHandler::PreParseNothing);
    for (const CHostElement& element : hostElements) {
        if (element.preParse)
            parser->RegisterOpenHandler(element.name.c_str(), new CHostOpenCommand(*this, element.preParse));
        else
            AddPreParseHandler(element.name.c_str(), &CSkinUIElementsHandler::PreParseNothing);
    }
    modelFactory.RegisterPreParseHandlers();
    // Each element's handler knows its group: a replayed element (a template's, a collection's) is
    // reported by the parser under the name last read from the document, not its own.
    for (const CCollectedIds& group : kCollectedIds) {
        for (const char* element : group.elements) {
            if (element != nullptr)
                parser->RegisterOpenHandler(element, new CCollectIdsCommand(*this, group.attributes));
        }
    }
    // VIEW_3D has no entry in the table because its ids are not the value of an attribute: they
    // are composed from the element's own id.
    AddPreParseHandler("VIEW_3D", &CSkinUIElementsHandler::CollectView3DIds);
    RegisterSubSkinPreParseHandlers();
}

// Adds the value of each named attribute to the required set. An XY_PARAM_PAD with x_param_id "A"
// and y_param_id "B" exposes "A" and "B", and its missing z_param_id is passed over. The result is
// true in every case, so collecting ids never fails the pre-parse.
bool CSkinUIElementsHandler::CollectReferencedIds(const char* const* names, size_t count,
                                                  const IConstNamedAttributes& attributes)
{
    ISkinModelExposure& required = modelFactory.GetRequiredSet();
    for (size_t i = 0; i < count; ++i) {
        const char* value = names[i] != nullptr ? attributes.GetValue(names[i]) : nullptr;
        if (value != nullptr)
            required.Expose(value);
    }
    return true;
}

bool CSkinUIElementsHandler::CollectView3DIds(const IConstNamedAttributes& attributes)
{
    const std::string id = Text(attributes.GetValue("id"));
    // Without an id there is no name to build on, and only the exact value "true" asks for a kept
    // viewpoint. Otherwise nothing is recorded, which is not an error.
    if (id.empty() || !Equals(attributes, "persistent_viewpoint", "true"))
        return true;
    // An id of "view" records "view.transform.tx" through "view.transform.rz": three names for
    // translation and three for rotation.
    for (const char* suffix :
         {".transform.tx", ".transform.ty", ".transform.tz", ".transform.rx", ".transform.ry", ".transform.rz"})
        modelFactory.GetRequiredSet().Expose((id + suffix).c_str());
    return true;
}

// Tells the parse pass whether the required set holds this id, so the answer is complete only once
// the pre-parse has seen the whole skin. Null and empty ids are never referenced.
bool CSkinUIElementsHandler::IsReferenced(const char* id) const
{
    return id != nullptr && *id != '\0' && modelFactory.GetRequiredSet().IsExposed(id);
}

// ---- open list ---------------------------------------------------------------------------------------

void CSkinUIElementsHandler::Add(const void* key, Core::ICommand* command)
{
    // From here on the list owns the command: Remove and Reset delete it without running it, and
    // BuildWidgets deletes it after its turn. A null command is not queued.
    if (command != nullptr)
        openCommands.emplace_back(key, command);
}

// Drops the first command queued under the key and leaves any further one with the same key in
// place. A command that is already running has been taken off the list by BuildWidgets, so it
// cannot be deleted from here a second time.
void CSkinUIElementsHandler::Remove(const void* key)
{
    for (auto entry = openCommands.begin(); entry != openCommands.end(); ++entry) {
        if (entry->first == key) {
            delete entry->second;
            openCommands.erase(entry);
            // Leaves at once, because erasing has made the iterator unusable for another step of
            // the loop.
            return;
        }
    }
}

void CSkinUIElementsHandler::PopOpenList()
{
    if (!openLists.empty())
        openLists.pop_back();
}

ISkinWidgetOpenList* CSkinUIElementsHandler::GetCurrentOpenList()
{
    // The innermost list pushed in this build goes first, then the one inherited through the base
    // state; when neither exists the handler itself collects the commands.
    if (!openLists.empty())
        return openLists.back();
    return baseState.currentOpenList != nullptr ? baseState.currentOpenList : this;
}

// ---- reset and state ---------------------------------------------------------------------------------

void CSkinUIElementsHandler::Reset()
{
    // Commands left over are deleted, not executed. The cells, tables and 3D containers below are
    // only forgotten, since these stacks hold plain pointers to objects owned elsewhere.
    for (auto& entry : openCommands)
        delete entry.second;
    openCommands.clear();
    cells.clear();
    tables.clear();
    containers3D.clear();
    parentContexts.clear();
    textColors.clear();
    fonts.clear();
    openLists.clear();
    for (Core::TIReturnCommand<bool>* command : postOpenCommands)
        delete command;
    postOpenCommands.clear();
    cellsToLayOut.clear();
    // The base state itself survives a reset, so a nested builder that is used again still places
    // its cells in the same outer cell.
    currentParentContext = baseState.currentParentContext;
    restoreState = nullptr;
    // Lets the next build report its own first case of too deep nesting.
    nestingReported = false;
    currentPopupMenu = nullptr;
    popupMenuDepth = 0;
    openMenuItems.clear();
    modelFactory.Reset();
}

CSkinUIElementsHandler::CHandlerState CSkinUIElementsHandler::GetState() const
{
    // A nested build places its cells in the innermost cell of this one.
    CHandlerState state;
    state.rootCell = GetCurrentCell();
    // Remembers whether the cell was updating its layout at this moment, so that SetBaseState can
    // put the same setting back. Without a cell the flag is true and has no effect.
    state.rootCellAutoLayout = state.rootCell != nullptr ? state.rootCell->AreUpdatesEnabled() : true;
    state.currentTable = GetCurrentTable();
    state.currentTableAutoLayout = state.currentTable != nullptr ? state.currentTable->AreUpdatesEnabled() : true;
    state.parentContext = GetParentContext();
    state.currentParentContext = currentParentContext;
    state.current3DContainer = GetCurrent3DContainer();
    // Stays null when no list was pushed or inherited. The nested builder then falls back to
    // itself, not to this handler.
    state.currentOpenList = !openLists.empty() ? openLists.back() : baseState.currentOpenList;
    // A copy, so the state stays usable after the element that set this font has been closed and
    // its style popped.
    state.font = std::make_unique<Graphics::CSharedFont>(GetCurrentFont());
    state.textColor = GetCurrentTextColor();
    state.lightWidgetsAllowed = baseState.lightWidgetsAllowed;
    return state;
}

void CSkinUIElementsHandler::SetBaseState(const CHandlerState& state)
{
    baseState = state;
    // Acts on the cell itself, not just on the stored state: a cell whose updates were off when
    // the state was taken is switched off again, even if it was enabled in between.
    if (baseState.rootCell != nullptr)
        baseState.rootCell->SetUpdatesEnabled(baseState.rootCellAutoLayout);
    if (baseState.currentTable != nullptr)
        baseState.currentTable->SetUpdatesEnabled(baseState.currentTableAutoLayout);
    // Has to be copied by hand, because no getter falls back to the base state for this field,
    // unlike the stacks.
    currentParentContext = baseState.currentParentContext;
}

bool CSkinUIElementsHandler::OpenItemRoot(const IConstNamedAttributes& attributes, bool preCompile)
{
    const bool result = modelFactory.OpenModel(attributes, preCompile);
    // An item's skin UI takes over the refresh priority of its parent, also when opening the model
    // has failed; the failure is still returned.
    if (parentSkinUI != nullptr && skinUI != nullptr)
        skinUI->SetRefreshPriority(parentSkinUI->GetRefreshPriority());
    return result;
}

Layout::IGroupLayoutCell* CSkinUIElementsHandler::GetCurrentCell() const
{
    // An empty level (a window's) answers none, so that a window's content starts a tree of its own.
    return !cells.empty() ? cells.back() : baseState.rootCell;
}

Layout::CTableLayoutCell* CSkinUIElementsHandler::GetCurrentTable() const
{
    return !tables.empty() ? tables.back() : baseState.currentTable;
}

const CSkinUIElementsHandler::CParentContext& CSkinUIElementsHandler::GetParentContext() const
{
    return !parentContexts.empty() ? parentContexts.back() : baseState.parentContext;
}

GUI::OpenGL::C3DCompositeObject* CSkinUIElementsHandler::GetCurrent3DContainer() const
{
    return !containers3D.empty() ? containers3D.back() : baseState.current3DContainer;
}

// The reference is valid only until the style it belongs to is popped. Both GetState and
// PushInheritedStyle copy the font at once.
const Graphics::CSharedFont& CSkinUIElementsHandler::GetCurrentFont() const
{
    return !fonts.empty() ? *fonts.back() : *baseState.font;
}

Graphics::CColor CSkinUIElementsHandler::GetCurrentTextColor() const
{
    return !textColors.empty() ? textColors.back() : baseState.textColor;
}

void CSkinUIElementsHandler::PushParentContext(const CParentContext& context) { parentContexts.push_back(context); }

void CSkinUIElementsHandler::AddCellToLayOut(Layout::ILayoutCell* cell)
{
    if (cell == nullptr)
        return;
    // Updates stay off while child cells are still being added. BuildWidgets later sets them to
    // the show flag, which saves a layout run for each added child.
    cell->SetUpdatesEnabled(false);
    cellsToLayOut.push_back(cell);
}

// Makes the current cell the root of the build, unless the base state already brought one or the
// current level is a window's empty one. It has to be called while the wanted cell is on top of
// the stack. Afterwards GetCurrentCell answers this cell even when all levels are popped.
void CSkinUIElementsHandler::TakeRootCell()
{
    if (baseState.rootCell == nullptr && !cells.empty() && cells.back() != nullptr)
        baseState.rootCell = cells.back();
}

// ---- the build operations ----------------------------------------------------------------------------

void CSkinUIElementsHandler::PushInheritedStyle(const IConstNamedAttributes& attributes, bool resetFont)
{
    // Starts from a copy of the enclosing font, so the attributes change this element's font and
    // leave the parent's as it was. One font and one colour are pushed per call, which is what
    // PopStyle takes away.
    auto font = std::make_unique<Graphics::CSharedFont>(GetCurrentFont());
    if (resetFont)
        font->Assign(Graphics::GetDefaultFontDescription());
    ReadFontAttributes(*font, attributes);
    fonts.push_back(std::move(font));
    // The enclosing colour is passed as the fallback for an element without "text_color" of its
    // own.
    textColors.push_back(AppEngine::GetColor(attributes, "text_color", GetCurrentTextColor()));
}

void CSkinUIElementsHandler::PopStyle()
{
    if (!fonts.empty())
        fonts.pop_back();
    if (!textColors.empty())
        textColors.pop_back();
}

void CSkinUIElementsHandler::PopCellLevel()
{
    if (!cells.empty())
        cells.pop_back();
}

bool CSkinUIElementsHandler::RefuseNested()
{
    // One message per build is enough: a deep skin could otherwise repeat it for every refused
    // element. Reset clears the flag.
    if (!nestingReported) {
        nestingReported = true;
        const std::string text = "Cannot place '" + Text(parser->GetCurrentElementName()) +
                                 "': elements are nested more than 256 levels deep.";
        Message(Core::IMessageLog::Error, text.c_str());
    }
    // Nothing is placed, yet an empty cell level and a repeat of the parent context are pushed.
    // Closing the refused element through CloseElement then pops these two, not the ones of the
    // element around it.
    PushCellLevel(nullptr);
    PushParentContext(GetParentContext());
    return false;
}

bool CSkinUIElementsHandler::AddWindow(GUI::IWindow* window, const IConstNamedAttributes& attributes)
{
    if (IsNestingTooDeep()) {
        // A refused window without a handle still joins the skin UI's roots, as on the normal
        // path, but no open command is queued for it.
        if (window != nullptr && window->GetHandle() == nullptr)
            skinUI->AddWindowRoot(window);
        return RefuseNested();
    }
    const bool bound = BindWindowAttributes(window, attributes);
    PushCell(nullptr, attributes);
    // A window that already has a handle exists outside this build, so it is neither opened again
    // nor added to the roots.
    if (window != nullptr && window->GetHandle() == nullptr) {
        QueueOpenWindow(dynamic_cast<GUI::IChildCreate*>(window));
        skinUI->AddWindowRoot(window);
    }
    // The context names no widget and no light parent, so a light widget placed directly in the
    // window is given an adapter by AddLightWidget.
    PushParentContext(CParentContext{window, nullptr, nullptr});
    return bound;
}

bool CSkinUIElementsHandler::AddNativeWidget(GUI::IWidget* widget, const IConstNamedAttributes& attributes,
                                             const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight,
                                             bool applySize)
{
    if (IsNestingTooDeep()) {
        if (widget != nullptr && widget->GetHandle() == nullptr)
            skinUI->AddWidgetRoot(widget);
        return RefuseNested();
    }
    Layout::CGroupLayoutCell* cell =
        CreateWidgetCell(widget, attributes, requestedSize, fitWidth, fitHeight, applySize);
    // The container is the enclosing widget, so this has to be read before the widget's own
    // context is pushed below. When the cell could not be finished the pointer is null and the
    // step is skipped.
    if (auto* widgetCell = dynamic_cast<GUI::CWidgetLayoutCell*>(cell))
        widgetCell->SetContainerWidget(GetParentContext().widget);
    if (widget != nullptr && widget->GetHandle() == nullptr) {
        QueueOpenWidget(widget);
        skinUI->AddWidgetRoot(widget);
    }
    // Pushed also after a failure, so that the close finds its level. The light parent is null:
    // light widgets inside a native one need an adapter again.
    PushParentContext(CParentContext{GetParentContext().window, widget, nullptr});
    return cell != nullptr;
}

bool CSkinUIElementsHandler::AddWidgetAdapter(GUI::IWidget* adapter, GUI::ILightWidget* root,
                                              const IConstNamedAttributes& attributes,
                                              const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight,
                                              bool applySize)
{
    if (IsNestingTooDeep())
        return RefuseNested();
    Layout::CGroupLayoutCell* cell =
        CreateWidgetCell(adapter, attributes, requestedSize, fitWidth, fitHeight, applySize);
    if (auto* widgetCell = dynamic_cast<GUI::CWidgetLayoutCell*>(cell))
        widgetCell->SetContainerWidget(GetParentContext().widget);
    QueueOpenWidget(adapter);
    // The root becomes the light parent for nested elements. Under a window the first light widget
    // gets an adapter, while a light widget inside it is added straight to that root.
    PushParentContext(CParentContext{GetParentContext().window, adapter, root});
    return cell != nullptr;
}

bool CSkinUIElementsHandler::AddLightWidget(GUI::ILightWidget* widget, const IConstNamedAttributes& attributes,
                                            bool mouseSensitiveByDefault, const Core::C2DSize& requestedSize,
                                            bool fitWidth, bool fitHeight, bool applySize, bool topLevel)
{
    if (widget == nullptr)
        return false;
    if (IsNestingTooDeep()) {
        skinUI->AddOwnedLightWidget(widget);
        return RefuseNested();
    }
    // With a default of true, only mouse_sensitive="false" turns the mouse off; with a default of
    // false, only "true" turns it on. Any other value keeps the default.
    const bool sensitive = mouseSensitiveByDefault ? !Equals(attributes, "mouse_sensitive", "false")
                                                   : Equals(attributes, "mouse_sensitive", "true");
    widget->SetMouseSensitive(sensitive);
    GUI::ILightWidget* lightParent = GetParentContext().lightParent;
    // Three conditions lead to a plain child: a light parent exists, the base state allows light
    // widgets, and the element does not ask for system_widget="true". If one of them fails, the
    // widget is wrapped in an adapter and takes part as a native widget.
    if (lightParent != nullptr && baseState.lightWidgetsAllowed && !Equals(attributes, "system_widget", "true")) {
        const bool bound = BindLightWidgetAttributes(widget, attributes);
        Layout::CGroupLayoutCell* cell =
            CreateLightWidgetCell(widget, attributes, requestedSize, fitWidth, fitHeight, applySize);
        lightParent->AddChild(widget, true);
        if (topLevel)
            skinUI->AddOwnedLightWidget(widget);
        PushParentContext(CParentContext{GetParentContext().window, GetParentContext().widget, widget});
        return bound && cell != nullptr;
    }
    auto* adapter = new GUI::CLightWidgetAdapter(widget, true);
    skinUI->AddWidgetRoot(adapter);
    const bool bound = BindWidgetAttributes(adapter, attributes);
    // Runs whether or not the binding succeeded, because it pushes the levels that the element's
    // close will pop. The two results are combined only afterwards.
    const bool added = AddWidgetAdapter(adapter, widget, attributes, requestedSize, fitWidth, fitHeight, applySize);
    return bound && added;
}

Layout::CGroupLayoutCell* CSkinUIElementsHandler::CreateWidgetCell(GUI::IWidget* widget,
                                                                   const IConstNamedAttributes& attributes,
                                                                   const Core::C2DSize& requestedSize, bool fitWidth,
                                                                   bool fitHeight, bool applySize)
{
    // The common margin is the fallback for each direction: margin="4" with h_margin="10" gives 10
    // horizontally and 4 vertically, and without any of them both are 0.
    const int32_t margin = GetInt(attributes, "margin", 0);
    // Children are laid out vertically unless "layout_type" is exactly "row" or "layer_stack"; an
    // unknown word is not reported.
    auto type = Layout::ELayoutType::Vertical;
    if (Equals(attributes, "layout_type", "row"))
        type = Layout::ELayoutType::Horizontal;
    else if (Equals(attributes, "layout_type", "layer_stack"))
        type = Layout::ELayoutType::Stack;
    auto* cell =
        new GUI::CWidgetLayoutCell(widget, GetInt(attributes, "h_margin", margin),
                                   GetInt(attributes, "v_margin", margin), GetInt(attributes, "spacing", 0), type);
    // Null means that finishing failed, not that no cell exists: the cell has been pushed by then
    // and stays current until the element is closed.
    return FinishWidgetCell(cell, attributes, requestedSize, fitWidth, fitHeight, applySize) ? cell : nullptr;
}

// Follows the same margin, spacing and layout rules as CreateWidgetCell and differs only in the
// cell type, so a change to these attributes belongs in both.
Layout::CGroupLayoutCell* CSkinUIElementsHandler::CreateLightWidgetCell(GUI::ILightWidget* widget,
                                                                        const IConstNamedAttributes& attributes,
                                                                        const Core::C2DSize& requestedSize,
                                                                        bool fitWidth, bool fitHeight, bool applySize)
{
    const int32_t margin = GetInt(attributes, "margin", 0);
    auto type = Layout::ELayoutType::Vertical;
    if (Equals(attributes, "layout_type", "row"))
        type = Layout::ELayoutType::Horizontal;
    else if (Equals(attributes, "layout_type", "layer_stack"))
        type = Layout::ELayoutType::Stack;
    auto* cell =
        new GUI::CLightWidgetLayoutCell(widget, GetInt(attributes, "h_margin", margin),
                                        GetInt(attributes, "v_margin", margin), GetInt(attributes, "spacing", 0), type);
    return FinishWidgetCell(cell, attributes, requestedSize, fitWidth, fitHeight, applySize) ? cell : nullptr;
}

bool CSkinUIElementsHandler::FinishWidgetCell(Layout::CGroupLayoutCell* cell, const IConstNamedAttributes& attributes,
                                              const Core::C2DSize& requestedSize, bool fitWidth, bool fitHeight,
                                              bool applySize)
{
    cell->SetHorizontalFit(fitWidth);
    cell->SetVerticalFit(fitHeight);
    // The size is left out only when both directions fit or the caller declines it. With a fitted
    // width and a free height, the whole size is passed, width included.
    if ((!fitWidth || !fitHeight) && applySize)
        cell->SetRequestedSize(requestedSize);
    bool result = BindGroupAttributes(cell, attributes);
    // The push makes the cell owned (by its group or the skin UI) and current, also when binding failed,
    // so that the element's close pops exactly this level.
    result = PushCell(cell, attributes) && result;
    const std::string id = Text(attributes.GetValue("id"));
    // Without an id there is no name under which the visibility could be published, so the result
    // so far is final.
    if (id.empty())
        return result;
    if (!result)
        return false;
    return PublishCellVisibility(cell, attributes);
}

bool CSkinUIElementsHandler::PublishCellVisibility(Layout::CGroupLayoutCell* cell,
                                                   const IConstNamedAttributes& attributes)
{
    const std::string id = Text(attributes.GetValue("id")) + ".visible";
    // An id that nothing in the skin names is not published, and that counts as success. For a
    // cell with the id "logo" the name looked up is "logo.visible".
    if (!IsReferenced(id.c_str()))
        return true;
    // The wrapper is bound to member functions of the concrete cell class, hence one attempt for
    // each of the two types. A cell of another type publishes nothing and still succeeds.
    if (auto* native = dynamic_cast<GUI::CWidgetLayoutCell*>(cell))
        return PublishWidgetVisibility(skinUI->GetModel(), &modelFactory.GetRequiredSet(), native, id);
    if (auto* light = dynamic_cast<GUI::CLightWidgetLayoutCell*>(cell))
        return PublishWidgetVisibility(skinUI->GetModel(), &modelFactory.GetRequiredSet(), light, id);
    return true;
}

// ---- close handlers ----------------------------------------------------------------------------------

bool CSkinUIElementsHandler::CloseElement()
{
    // Keeps the context of the element being closed available after its level is gone. Read after
    // the pop, it would be the enclosing element's instead.
    currentParentContext = GetParentContext();
    if (!parentContexts.empty())
        parentContexts.pop_back();
    PopStyle();
    PopCellLevel();
    return true;
}

bool CSkinUIElementsHandler::CloseWindow()
{
    // An item of a collection leaves the open lists untouched here, so its opening must not push
    // one either.
    if (!IsCollectionItem())
        PopOpenList();
    // Two rounds take away two parent contexts, two styles and two cell levels. The opening of a
    // window element therefore has to push both sets, and closing it with a single CloseElement
    // would leave the rest of the skin inside the window.
    CloseElement();
    CloseElement();
    return true;
}

// For layout cells that pushed a style and a cell level but no parent context. CloseElement would
// also pop the context of the widget around the cell.
bool CSkinUIElementsHandler::CloseCell()
{
    PopStyle();
    PopCellLevel();
    return true;
}

// ---- finishing the build -----------------------------------------------------------------------------

bool CSkinUIElementsHandler::BuildWidgets()
{
    // The model is closed before the saved state is restored and before a widget is opened, so the
    // open commands meet a finished model. A failure is remembered but does not stop the build.
    bool result = modelFactory.CloseModel();
    if (restoreState != nullptr && skinUI != nullptr)
        skinUI->GetModel().RestoreState(*restoreState, false);
    // The saved state serves one build only; the pointer is dropped without deleting what it
    // refers to.
    restoreState = nullptr;
    // The root cell and the cells gathered by AddCellToLayOut get their updates set to the show
    // flag here, before their widgets are opened. The build of a collection item leaves these
    // switches as they are.
    if (!IsCollectionItem()) {
        if (baseState.rootCell != nullptr)
            baseState.rootCell->SetUpdatesEnabled(showFlag);
        for (Layout::ILayoutCell* cell : cellsToLayOut)
            cell->SetUpdatesEnabled(showFlag);
    }
    cellsToLayOut.clear();
    Message(Core::IMessageLog::Info, "Building widgets...");
    // A command may queue or remove others while it runs: take each off the list first.
    while (!openCommands.empty()) {
        Core::ICommand* command = openCommands.front().second;
        openCommands.pop_front();
        // For a collection item the queued commands are discarded without running; the list is
        // still emptied and each command deleted.
        if (!IsCollectionItem())
            command->Execute();
        delete command;
    }
    Message(Core::IMessageLog::Info, "Executing Post Open Commands");
    while (!postOpenCommands.empty()) {
        Core::TIReturnCommand<bool>* command = postOpenCommands.front();
        postOpenCommands.pop_front();
        // Execute stands on the left, so each command runs even after an earlier one has failed.
        result = command->Execute() && result;
        delete command;
    }
    // The temporary lists lent in this build end with it: items made later are built without one.
    openListLease.reset();
    // False when the model could not be closed or a post-open command failed. What the open
    // commands did is not part of the result.
    return result;
}

} // namespace Pellit::AppEngine
