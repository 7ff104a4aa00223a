/*
 * Turns the menu tags of a skin into popup menus, menu entries and file menus. The open and close
 * handlers share popupMenuDepth, currentPopupMenu and openMenuItems, so every open has to be
 * matched by its close. Entries are not built while the tags are read: QueueMenuEntry queues a
 * link command, and the entry adds itself to its menu when that command runs. A file menu also
 * hands a directory builder to the skin model, queues the lookups of the objects it follows, and
 * is scanned by a post-build command.
 */
#include <memory>
#include <string>
#include <utility>

#include "Common/Pellit/AppEngine/Model/ConnectCommands.h"
#include "Common/Pellit/AppEngine/UI/DirectoryMenuBuilder.h"
#include "Common/Pellit/AppEngine/UI/PopupMenuWidget.h"
#include "Common/Pellit/AppEngine/UI/SkinUIElementsHandler.h"
#include "Common/Pellit/AppEngine/UI/SkinWidget.h"
#include "Common/Pellit/DataModel/Objects/Action.h"
#include "Common/Pellit/DataModel/Objects/CaptureParam.h"
#include "Common/Pellit/DataModel/Objects/ParamInfo.h"
#include "Common/Pellit/GUI/Menu.h"
#include "Common/Pellit/SkinEngine/AttributeReaders.h"
#include "Common/Pellit/SkinEngine/SkinParser.h"

namespace Pellit::AppEngine {

namespace {

using Containers::IConstNamedAttributes;

// A queued menu entry. The parser's queue deletes each command once run, but an entry's sub-menu takes
// the entries written inside it when they run later: each command shares its entry, and so does every
// command of an entry inside it.
class CMenuItemCommand : public virtual Core::TIReturnCommand<bool>
{
public:
    CMenuItemCommand(std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> item,
                     std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> holder)
        : item(std::move(item)),
          holder(std::move(holder))
    {}
    bool Execute() override { return item->Execute(); }

private:
    std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> item;
    // Never read here: item holds only a raw pointer to its enclosing entry, so this share keeps
    // that entry alive until the command is gone.
    std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> holder;
};

// Missing attributes come back as null, and building a std::string from null is undefined.
std::string Text(const char* text) { return text != nullptr ? text : ""; }

// Scans a file menu's folders once the model objects it follows are bound.
class CRebuildCommand : public Core::TIReturnCommand<bool>
{
public:
    explicit CRebuildCommand(CDirectoryMenuBuilder& builder) : builder(builder) {}
    bool Execute() override
    {
        builder.Rebuild();
        return true;
    }

private:
    // Borrowed: the skin model receives the builder, which must outlive this command.
    CDirectoryMenuBuilder& builder;
};

// The folder of a skin file with its separator, empty for a file without one.
std::string FolderOf(const std::string& file)
{
    // Either separator counts, so "skins\main/a.xml" gives "skins\main/".
    const size_t separator = file.find_last_of("\\/");
    return separator != std::string::npos ? file.substr(0, separator + 1) : std::string();
}

bool IsAbsolutePath(const std::string& path)
{
    // Only the colon is tested in the second form, so "C:samples" counts as absolute just as
    // "C:\samples" does.
    return (!path.empty() && (path[0] == '\\' || path[0] == '/')) || (path.size() >= 2 && path[1] == ':');
}

// "file_types": "*.x" and "x" are ".x"; ".*" or "*.*" accepts every file, whatever else the list holds.
// An extension without its dot could match no file.
void AddFileTypes(CDirectoryMenuBuilder& builder, const char* list, std::vector<std::string>& accepted)
{
    for (std::string type : SplitIdList(list)) {
        // "*.wav" becomes ".wav" here. The size test keeps the index within a one-character "*".
        if (type.size() >= 2 && type[0] == '*' && type[1] == '.')
            type.erase(0, 1);
        else if (!type.empty() && type[0] != '.' && type[0] != '*')
            type.insert(0, 1, '.');
        // "*.*" has already lost its star, so this one test covers both spellings.
        if (type == ".*") {
            accepted.clear();
            return;
        }
        if (!type.empty())
            accepted.push_back(type);
    }
    // Nothing reaches the builder until the whole list is read, because a later ".*" has to cancel
    // the types before it: "wav" followed by "*.*" adds no extension at all.
    for (const std::string& type : accepted)
        builder.AddExtension(type.c_str());
}

} // namespace

void CSkinUIElementsHandler::RegisterMenuElementHandlers()
{
    AddOpenHandler("POPUP_MENU", &CSkinUIElementsHandler::OnPopupMenu);
    AddCloseHandler("POPUP_MENU", &CSkinUIElementsHandler::ClosePopupMenu);
    AddOpenHandler("MENU_ITEM", &CSkinUIElementsHandler::OnMenuItem);
    AddCloseHandler("MENU_ITEM", &CSkinUIElementsHandler::CloseMenuItem);
    // Separators and file menus need no close handler: neither is pushed on openMenuItems nor
    // changes popupMenuDepth.
    AddOpenHandler("MENU_SEPARATOR", &CSkinUIElementsHandler::OnMenuSeparator);
    AddOpenHandler("FILE_SELECT_MENU", &CSkinUIElementsHandler::OnFileSelectMenu);
}

// Shared by plain popup menus and stand-alone file menus. The widget goes to the model at once;
// the returned pointer is for further set-up only. A failure clears ok but never sets it, so the
// caller's earlier result is kept.
CPopupMenuWidget* CSkinUIElementsHandler::CreatePopupMenuWidget(const IConstNamedAttributes& attributes, bool& ok)
{
    auto* popup = new CPopupMenuWidget;
    ISkinModel& model = skinUI->GetModel();
    model.AddConnection(popup, 1);
    QueueOpenWindow(popup);
    const std::string id = Text(attributes.GetValue("id"));
    const std::string popupId = id + ".Popup";
    // The action exists only if the skin refers to it: a menu with id "file" offers "file.Popup".
    if (!id.empty() && IsReferenced(popupId.c_str())) {
        // The lambda keeps a raw pointer, so the action must not run after the widget is
        // destroyed.
        auto* action = new DataModel::Objects::CAction(new Core::TCallCommand([popup] { popup->Popup(); }), true);
        action->GetActionInfo().SetName(attributes.GetValue("name"));
        // The call stands left of "&& ok" so that it runs even after an earlier failure.
        ok = model.AddDisconnectableAction(popupId.c_str(), action, &modelFactory.GetRequiredSet(), 1) && ok;
    }
    return popup;
}

bool CSkinUIElementsHandler::OnPopupMenu(const IConstNamedAttributes& attributes)
{
    // Every POPUP_MENU closes, refused or not: only the outermost one's close ends the menu.
    ++popupMenuDepth;
    if (currentPopupMenu != nullptr) {
        Message(Core::IMessageLog::Error, "Cannot instantiate a popup menu within another");
        return false;
    }
    bool ok = true;
    CPopupMenuWidget* popup = CreatePopupMenuWidget(attributes, ok);
    currentPopupMenu = popup;
    ISkinModel& model = skinUI->GetModel();
    const std::string id = Text(attributes.GetValue("id"));
    if (id.empty())
        return ok;
    const std::string selectedId = id + ".item_selected";
    if (IsReferenced(selectedId.c_str()))
        ok = model.AddEvent(selectedId.c_str(), &popup->GetItemSelectedEvents(), &modelFactory.GetRequiredSet(), 0) &&
             ok;
    return ok;
}

bool CSkinUIElementsHandler::ClosePopupMenu()
{
    // With a refused menu inside another, the depth goes 1, 2, then back to 1 at the inner close,
    // which leaves currentPopupMenu alone; the outer close reaches 0 and clears it. The first test
    // keeps a stray close from going below 0.
    if (popupMenuDepth > 0 && --popupMenuDepth == 0)
        currentPopupMenu = nullptr;
    return true;
}

std::shared_ptr<CSkinUIElementsHandler::CMenuItemConnect> CSkinUIElementsHandler::QueueMenuEntry(bool separator)
{
    // A refused MENU_ITEM leaves a null on openMenuItems, so entries inside it pass this test
    // without a second message. They get neither holder nor parent menu, and their Execute adds
    // nothing.
    if (currentPopupMenu == nullptr && openMenuItems.empty()) {
        Message(Core::IMessageLog::Error, "Cannot instantiate a menu item outside of a menu");
        return nullptr;
    }
    std::shared_ptr<CMenuItemConnect> holder = openMenuItems.empty() ? nullptr : openMenuItems.back();
    GUI::IMenu* parentMenu = currentPopupMenu != nullptr ? &currentPopupMenu->GetMenu() : nullptr;
    // Must be set while parsing: when the holder's command runs, it decides by this flag whether
    // to create a sub-menu or a plain entry.
    if (holder != nullptr)
        holder->SetHasChildren(true);
    // A nested entry gets no parent menu, so if its holder ends up without a sub-menu the entry is
    // dropped instead of landing in the top-level menu.
    auto item =
        std::make_shared<CMenuItemConnect>(*this, holder.get(), holder != nullptr ? nullptr : parentMenu, false);
    item->SetSeparator(separator);
    // The holder was queued at its own open tag, before this entry. Its sub-menu therefore exists
    // when this command runs, as long as the queue keeps its order.
    modelFactory.AddLinkCommand(new CMenuItemCommand(item, holder));
    return item;
}

bool CSkinUIElementsHandler::OnMenuItem(const IConstNamedAttributes& attributes)
{
    std::shared_ptr<CMenuItemConnect> item = QueueMenuEntry(false);
    // The close pops a level whatever happened here.
    openMenuItems.push_back(item);
    if (item == nullptr)
        return false;
    // The ids are only stored; Execute looks them up, so an entry can name an object declared
    // further down.
    item->SetText(attributes.GetValue("name"));
    item->SetActionId(attributes.GetValue("action_id"));
    item->SetCheckedParamId(attributes.GetValue("checked_param_id"));
    return true;
}

bool CSkinUIElementsHandler::CloseMenuItem()
{
    if (!openMenuItems.empty())
        openMenuItems.pop_back();
    return true;
}

bool CSkinUIElementsHandler::OnMenuSeparator(const IConstNamedAttributes&) { return QueueMenuEntry(true) != nullptr; }

// Handles two cases: inside a menu it becomes a sub-menu entry, elsewhere a popup of its own. The
// rest of the method treats both alike through builder and menu.
bool CSkinUIElementsHandler::OnFileSelectMenu(const IConstNamedAttributes& attributes)
{
    ISkinModel& model = skinUI->GetModel();
    ISkinModelExposure* required = &modelFactory.GetRequiredSet();
    bool ok = true;
    auto builder = std::make_unique<CDirectoryMenuBuilder>(nullptr);
    GUI::IMenu* menu = nullptr;
    // This is the opposite of the test by which QueueMenuEntry refuses, so item cannot be null
    // below.
    if (currentPopupMenu != nullptr || !openMenuItems.empty()) {
        // A sub-menu of the enclosing menu, which takes it over when the entry's connection runs.
        std::shared_ptr<CMenuItemConnect> item = QueueMenuEntry(false);
        auto files = std::make_unique<GUI::CMenu>(Text(attributes.GetValue("name")).c_str());
        menu = files.get();
        // The builder owns the menu until the entry's Execute releases it, so the menu has an
        // owner even if the entry is never added.
        builder->SetOwnedMenu(std::move(files));
        item->SetText(attributes.GetValue("name"));
        item->SetCheckedParamId(attributes.GetValue("checked_param_id"));
        // From here on the entry points at the builder. Returning before the builder is handed to
        // the model would leave that pointer, and those in the lookups queued below, dangling.
        item->SetFilesBuilder(builder.get());
    } else {
        CPopupMenuWidget* popup = CreatePopupMenuWidget(attributes, ok);
        menu = &popup->GetMenu();
        builder = std::make_unique<CDirectoryMenuBuilder>(menu);
    }

    const std::string folder = FolderOf(parser != nullptr ? parser->GetCurrentFilePath() : "");
    for (const std::string& directory : SplitIdList(attributes.GetValue("directories"))) {
        if (directory.empty())
            continue;
        // For a skin "C:\skins\a.xml", "samples" becomes "C:\skins\samples" and "D:\samples" stays
        // as it is.
        const std::string path = IsAbsolutePath(directory) ? directory : folder + directory;
        builder->AddRootFolder(NormalizeFilePath(path.c_str()).c_str());
    }
    std::vector<std::string> types;
    AddFileTypes(*builder, attributes.GetValue("file_types"), types);
    builder->SetRootPath(attributes.GetValue("root_path"));

    // Taken before release() empties the unique_ptr; the queued lookups, the refresh action and
    // the scan all use this pointer.
    CDirectoryMenuBuilder* files = builder.get();
    const IConstSkinDynamicObjectsDictionary& objects = modelFactory.GetObjectDictionary();
    if (const char* id = attributes.GetValue("file_path_string_id"))
        modelFactory.AddLinkCommand(MakeLookupCommand<DataModel::Objects::ICaptureString>(
            objects, id, [files](DataModel::Objects::ICaptureString& string) { files->SetFilePathString(&string); }));
    if (const char* id = attributes.GetValue("file_name_string_id"))
        modelFactory.AddLinkCommand(MakeLookupCommand<DataModel::Objects::ICaptureString>(
            objects, id, [files](DataModel::Objects::ICaptureString& string) { files->SetFileNameString(&string); }));
    if (const char* id = attributes.GetValue("root_path_index_param_id"))
        modelFactory.AddLinkCommand(MakeLookupCommand<DataModel::Objects::ICaptureParam>(
            objects, id, [files](DataModel::Objects::ICaptureParam& param) { files->SetRootIndexParam(&param); }));

    const std::string id = Text(attributes.GetValue("id"));
    // The exposures go before the builder: the model destroys the last handed over first, so the
    // builder lets go of them while they exist.
    if (!id.empty()) {
        const std::string refreshId = id + ".Refresh";
        if (IsReferenced(refreshId.c_str())) {
            auto* action = new DataModel::Objects::CAction(new Core::TCallCommand([files] { files->Rebuild(); }), true);
            action->GetActionInfo().SetName("Refresh");
            ok = model.AddDisconnectableAction(refreshId.c_str(), action, required, 1) && ok;
        }
        const std::string indexId = id + ".selected_file_index";
        if (IsReferenced(indexId.c_str())) {
            auto* index = new DataModel::Objects::CCaptureParam();
            DataModel::Objects::IParamInfo& info = index->GetParamInfo();
            info.SetName("Selection");
            info.SetType(DataModel::Objects::ParamTypeInteger);
            // Nothing has been scanned yet, so -1 is the only index in range. The builder receives
            // the description along with the parameter below.
            info.SetMin(-1.0);
            info.SetMax(-1.0);
            info.SetDefault(-1.0);
            index->SetValue(-1.0);
            // The builder learns of the index only once the model has accepted it, so it never
            // points at a refused one.
            if (model.AddCaptureParam(indexId.c_str(), index, required, 1)) {
                files->SetSelectedIndexParam(index);
                files->SetSelectedIndexRange(&info);
            } else {
                ok = false;
            }
        }
        const std::string selectedId = id + ".item_selected";
        if (IsReferenced(selectedId.c_str()))
            ok = model.AddEvent(selectedId.c_str(), &menu->GetEvents(), required, 0) && ok;
    }
    model.AddConnection(builder.release(), 1);
    // Only the exact word "false" skips the scan; a missing attribute scans. Without it the menu
    // is not filled here, but the Refresh action can still call Rebuild.
    if (Text(attributes.GetValue("scan_on_load")) != "false")
        modelFactory.AddPostBuildCommand(new CRebuildCommand(*files));
    return ok;
}

} // namespace Pellit::AppEngine
