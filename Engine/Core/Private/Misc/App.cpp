#include "Misc/App.h"

#include <string>

namespace
{
std::string& ProjectName()
{
    // Heap and never freed: static initialisers set it and static destructors may still read it.
    static std::string* const Name = new std::string("UnrealGame");
    return *Name;
}
} // namespace

const TCHAR* FApp::GetProjectName()
{
    return ProjectName().c_str();
}

void FApp::SetProjectName(const TCHAR* InProjectName)
{
    ProjectName() = InProjectName ? InProjectName : "";
}
