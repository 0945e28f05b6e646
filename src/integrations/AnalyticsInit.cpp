/*
 * Initializes analytics once its component starts; it has no fields to load.
 */
#include "integrations/AnalyticsInit.h"

#include "engine/analytics/Analytics.h"
#include "engine/assets/FieldList.h"

void AnalyticsInit::Reflect(engine::FieldList<AnalyticsInit>&) {}

void AnalyticsInit::Start() { engine::Analytics::Initialize(); }

THRONG_REGISTER_COMPONENT(AnalyticsInit, "AnalyticsInit")
