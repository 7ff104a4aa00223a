#pragma once
// What the frame hands the skinned editor, as small recording objects: a presets manager, an undo
// history and the idle command.

#include <string>

#include "Common/Pellit/Audio/Plugin/PresetsManager.h"
#include "Common/Pellit/Containers/VectorAdapter.h"
#include "Common/Pellit/Core/EventProvider.h"
#include "Common/Pellit/Serialization/IncrementalHistoryManager.h"

namespace EditorTest {

// A current preset (name and file) that a test changes; saving answers saveResult.
class CPresetsDouble : public Pellit::Audio::Plugin::IPresetsManager
{
public:
    Pellit::Audio::Plugin::IPresets& GetFactoryPresets() override { return noPresets; }
    const Pellit::Audio::Plugin::IPresetFolder& GetFactoryFolder() override { return noFolder; }
    Pellit::Audio::Plugin::IPresets& GetUserPresets() override { return noPresets; }
    const Pellit::Audio::Plugin::IPresetFolder& GetUserFolder() override { return noFolder; }
    void RefreshPresets() override {}
    const char* GetCurrentPresetName() override { return name.c_str(); }
    const char* GetCurrentPresetPath() override { return path.c_str(); }
    void PreviousPreset() override { ++previous; }
    void NextPreset() override { ++next; }
    Pellit::Core::IEventProvider& GetPresetsEventProvider() override { return events; }
    bool SavePreset(const char* file) override
    {
        saved = file;
        return saveResult;
    }
    bool LoadPreset(const char*) override { return false; }
    bool SaveDefaultPreset() override
    {
        ++defaultSaves;
        return saveResult;
    }
    bool LoadDefaultPreset() override { return false; }
    void DeleteDefaultPreset() override { ++defaultDeletes; }

    // Makes the preset current and tells the listeners, as a load would.
    void Select(const char* newName, const char* newPath)
    {
        name = newName;
        path = newPath;
        events.Notify();
    }

    std::string name;
    std::string path;
    std::string saved;
    bool saveResult = true;
    int previous = 0;
    int next = 0;
    int defaultSaves = 0;
    int defaultDeletes = 0;
    Pellit::Core::CEventProvider events;

private:
    Pellit::Containers::TVectorAdapter<Pellit::Audio::Plugin::IPreset, Pellit::Audio::Plugin::IPreset,
                                       Pellit::Audio::Plugin::IPresets>
        noPresets{nullptr, 0, 0};
    Pellit::Audio::Plugin::CPresetFolder noFolder;
};

// Counts what the editor asks of the history; the test sets what it can do.
class CHistoryDouble : public Pellit::Serialization::IHistoryManager
{
public:
    bool CanRedo() const override { return canRedo; }
    bool CanUndo() const override { return canUndo; }
    void Redo() override { ++redos; }
    void Undo() override { ++undos; }
    void StoreState() override { ++stores; }
    void UpdateCurrentState() override { ++updates; }
    void ClearHistory() override {}
    bool IsRestoring() const override { return restoring; }
    Pellit::Core::IEventProvider& GetRedoEvents() override { return redoEvents; }
    Pellit::Core::IEventProvider& GetUndoEvents() override { return undoEvents; }

    bool canRedo = false;
    bool canUndo = false;
    bool restoring = false;
    int redos = 0;
    int undos = 0;
    int stores = 0;
    int updates = 0;
    Pellit::Core::CEventProvider redoEvents;
    Pellit::Core::CEventProvider undoEvents;
};

// Counts its runs and the threads it ran on.
class CCountingCommand : public Pellit::Core::ICommand
{
public:
    void Execute() override { ++runs; }
    int runs = 0;
};

} // namespace EditorTest
