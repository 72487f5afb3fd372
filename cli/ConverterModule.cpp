/*
 * Loads the conversion module at run time and has its exported factory function make the object
 * handed to the caller.
 */
#include "ConverterModule.h"

#include "CliVerbs.h"

#include <QFile>

#include <dlfcn.h>

std::unique_ptr<ISoundConversion> LoadConversion(QString& strFault)
{
    const QString strModule = ProgramFolderFile(QLatin1String(kSoundConversionModule));
    // RTLD_NOW resolves the module's functions here, so an unresolved one is reported as a load
    // failure instead of ending the program at a later call.
    void* pModule = dlopen(QFile::encodeName(strModule).constData(), RTLD_NOW | RTLD_LOCAL);
    const auto create = pModule ? reinterpret_cast<CreateSoundConversionFunction>(
                                      dlsym(pModule, kCreateSoundConversion))
                                : nullptr;
    if (!create) {
        strFault =
            QStringLiteral("Cannot load %1: %2").arg(strModule, QString::fromLocal8Bit(dlerror()));
        return nullptr;
    }
    return std::unique_ptr<ISoundConversion>(create());
}
