/*
 * Opens the speech module at run time with dlopen, looks up its creating function by name and
 * wraps the engine that function returns, so the caller owns it.
 */
#include "speech/SpeechModuleLoader.h"

#include <QDir>
#include <QFile>

#include <dlfcn.h>

std::unique_ptr<ISpeechEngine> LoadSpeechEngine(const QString& strFolder, QString& strFault)
{
    const QString strModule = QDir(strFolder).filePath(QLatin1String(kSpeechModule));
    void* pModule = dlopen(QFile::encodeName(strModule).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto create =
        pModule ? reinterpret_cast<CreateSpeechEngineFunction>(dlsym(pModule, kCreateSpeechEngine))
                : nullptr;
    // One test covers both failures, a module that does not open and one without the function;
    // dlerror() describes whichever happened.
    if (!create) {
        strFault = QStringLiteral("Cannot load the speech module %1: %2")
                       .arg(strModule, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    return std::unique_ptr<ISpeechEngine>(create());
}
