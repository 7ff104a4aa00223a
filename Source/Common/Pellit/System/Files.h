#pragma once

// Files and folders. Paths are 8-bit texts in the system's form (backslashes); they are turned into the
// operating system's form inside each call. Strings handed out are new[] arrays freed by the caller.

#include <cstddef>
#include <string>

namespace Pellit::System {

bool FileExists(const char* path);
bool IsFolder(const char* path);
// Overwrites an existing destination.
bool CopyFileTo(const char* source, const char* destination);
// True only when every file and folder was copied; a failed child does not stop the others.
bool CopyFolderTree(const char* source, const char* destination);
// Creates missing intermediate folders too; true when the folder exists afterwards.
bool CreateFolder(const char* path);
bool CreateFolderTree(const char* path);
bool DeleteFileAt(const char* path);
// Writes the bytes to a new file beside path and renames it over path, so that a crash or a full disk
// leaves either the old file or the complete new one, never a half-written file. An existing file keeps
// its permissions. False (and path untouched) on any failure.
bool WriteFileReplacing(const char* path, const void* data, size_t size);
// Why ReadRegularFile gave no text.
enum class EReadFile { Read, CannotOpen, NotRegular, TooLarge, ReadFailed };
// Reads a whole regular file of at most maxBytes into text. Devices, FIFOs and folders are refused
// without blocking; a final symbolic link is followed. Any calling thread.
EReadFile ReadRegularFile(const char* path, size_t maxBytes, std::string& text);
// Empty folders only.
bool DeleteFolder(const char* path);
// Symbolic links inside the tree are removed, never followed.
void DeleteFolderTree(const char* path);

// Opens the target with the program (the file manager "explorer.exe" selects it), or the target itself.
// Only web pages and existing folders are opened. Always false: no caller reads it.
bool RevealInExplorer(const char* target, const char* program);
// The parameters RevealInExplorer hands to the launch service for a program and a target.
char* MakeRevealParameters(const char* target, const char* program);

// Shell folders, as new char[260] texts ("" when the folder is unknown); true on success.
bool GetCommonAppDataFolder(char** path);
bool GetUserAppDataFolder(char** path);
bool GetUserDocumentsFolder(char** path);
bool GetProgramFilesFolder(char** path);
bool GetProgramFiles64Folder(char** path);
bool GetProgramFiles32Folder(char** path);
// With its trailing backslash; null when there is none.
bool GetTempFolder(char** path);
// Creates a new empty file with a unique name in the temporary folder (at most three characters of the
// prefix, letters and digits only, are used); its path as a new char[260].
bool MakeTempFileName(const char* prefix, char** path);

// Application folders: shell folder \ company \ name, every level created.
bool GetUserAppDataFolderForHost(const char* company, char** path);
bool GetUserAppDataFolderForModule(const char* company, char** path);
bool GetCommonAppDataFolderNamed(const char* company, const char* name, char** path);
bool GetCommonAppDataFolderForModule(const char* company, char** path);
bool GetCommonAppDataFolderForHost(const char* company, char** path);
bool GetDocumentsFolderNamed(const char* company, const char* name, char** path);
bool GetDocumentsFolderForHost(const char* company, char** path);
bool GetDocumentsFolderForModule(const char* company, char** path);

// Data folders beside a module, not created: its folder, then its title followed by " data".
void GetModuleDataFolder(char** path);
char* GetModuleDataFolder();
void GetHostDataFolder(char** path);
void GetDataFolderOf(const char* modulePath, char** path);
// folder \ "Contents" \ "Resources" \ (the folder's title + " data")
void GetContentsDataFolderOf(const char* folderPath, char** path);

// True when the system is Windows 7 (6.1) or later.
bool IsWindows7OrLater();

} // namespace Pellit::System
