/*
 * Writes the application version into a label once, in Start; the text is not refreshed
 * afterwards, and without a label nothing happens.
 */
#include "debug/ProjectVersion.h"

#include <string>

#include "engine/app/Application.h"
#include "engine/assets/FieldList.h"

namespace DebugPanel {

void ProjectVersion::Reflect(engine::FieldList<ProjectVersion>& f) { f.Field("_version", &ProjectVersion::_version); }

void ProjectVersion::Start()
{
    if (engine::Text* label = _version.Get()) label->SetText(std::string("Build:\n") + engine::Application::Version());
}

}  // namespace DebugPanel

THRONG_REGISTER_COMPONENT(DebugPanel::ProjectVersion, "ProjectVersion")
