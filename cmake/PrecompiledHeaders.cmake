# The libraries' files spend most of their compile time parsing the same Qt
# and standard headers again; each library parses them once into a
# precompiled header. Only headers of Qt and the standard library go in, so
# editing our own headers never rebuilds it. Turn PONDREL_PCH off to check
# that every file includes what it uses.
option(PONDREL_PCH "Precompile the Qt and standard headers of the large libraries" ON)

set(PONDREL_PCH_BASE
  <QByteArray> <QDateTime> <QDebug> <QHash> <QList> <QMap> <QMetaObject>
  <QMetaType> <QObject> <QPointer> <QSet> <QSharedPointer> <QString>
  <QStringList> <QTimer> <QUrl> <QVariant> <QVector>
  <algorithm> <cstdint> <cstring> <functional> <list> <map> <memory> <mutex>
  <set> <string> <unordered_map> <utility> <vector>)

# pondrel_precompile_headers(<target> [header ...]): the base set and the
# target's own extra headers.
function(pondrel_precompile_headers target)
  if(PONDREL_PCH)
    target_precompile_headers(${target} PRIVATE ${PONDREL_PCH_BASE} ${ARGN})
  endif()
endfunction()
