#pragma once

#include <QString>

class TContentItem;

// The answer a share gives when a viewer looks for the share of a sharing
// context: a glimpse (type 102, context "sharer:requester") answers its
// Voradav name whatever the context asked; a sharing item (type 101, context
// "id,...") answers shareId when its first part is the asked context; any
// other item answers nothing. Both share registries ask here.
QString MatchSharingContent(const TContentItem& item, const QString& shareId, const QString& sharingContext);
