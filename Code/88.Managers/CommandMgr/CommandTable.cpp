#include "88.Managers/CommandMgr/CommandTable.h"

#include "88.Managers/CommandMgr/CmdHandlerPlaceholder.h"
#include "88.Managers/CommandMgr/CommandMgr.h"

namespace tdl {

namespace {

// Every command starts with the placeholder, which answers "not implemented"; the command
// handlers put their own in place when they register (CCommandMgr::SetHandler).
void add(std::shared_ptr<NCommand>& member, const tstring& name, const std::vector<tstring>& suffixes, std::int32_t min,
         std::int32_t max, std::int32_t prefix) {
    createCommand(member, name, NCommands::Execute_notImplemented, suffixes, min, max, prefix);
}

}  // namespace

// One registration per line: member, English name, suffixes, least and greatest token
// count (command word included; max 0 = min, -1 = no limit; min -1 = any count), prefix flag.
CommandTable::CommandTable() {
    const std::vector<tstring> none;
    const std::vector<tstring> s0{L"0"};
    const std::vector<tstring> s2{L"2"};

    // script
    add(continueRead, L"continueRead", none, 1, -1, 0);
    add(wait, L"wait", none, 1, -1, 0);
    add(bookmark, L"bookmark", none, 2, -1, 0);
    add(blockCommentStart, L"/*", none, 1, -1, 1);
    add(jump, L"jump", none, 2, -1, 0);
    add(finaljump, L"finaljump", none, 2, -1, 0);
    add(srcScriptJump, L"srcScriptJump", none, 2, -1, 0);
    add(script, L"script", none, 2, -1, 0);
    add(parallel_script, L"parallel_script", none, 2, -1, 0);
    add(script_fin, L"script_fin", none, 1, 0, 0);
    add(script_fin_return_to_main, L"script_fin_return_to_main", none, 1, 0, 0);
    add(pauseLowerScripts, L"pauseLowerScripts", none, 2, 0, 0);
    add(baseScript, L"baseScript", none, 2, -1, 0);
    add(unique_script, L"unique_script", none, 2, -1, 0);
    add(scriptReadType, L"scriptReadType", none, 2, 0, 0);
    add(scriptPrevent, L"scriptPrevent", none, 2, 0, 0);
    add(scriptAllow, L"scriptAllow", none, 2, 0, 0);
    add(scriptAllowAll, L"scriptAllowAll", none, 1, 0, 0);
    add(macroApply, L"macroApply", none, 2, 0, 0);
    add(blockOpen, L"{", none, -1, 0, 0);
    add(blockClose, L"}", none, -1, 0, 0);
    add(keyDown, L"keyDown", none, 2, -1, 0);
    add(keyUp, L"keyUp", none, 2, -1, 0);
    add(keyPress, L"keyPress", none, 2, -1, 0);
    add(keyTriggerReset, L"keyTriggerReset", none, 1, 0, 0);
    add(keyTriggersActive, L"keyTriggersActive", none, 2, 0, 0);
    add(inputLock, L"inputLock", none, 2, 0, 0);
    add(macro, L"macro", none, 3, 0, 0);
    add(commandMacro, L"commandMacro", none, 3, 0, 0);
    add(stringMacro, L"stringMacro", none, 3, 0, 0);
    add(checkScriptIndex, L"checkScriptIndex", none, 2, 0, 0);
    add(lua, L"lua", none, 2, -1, 0);
    add(screenSpaceStart, L"screenSpaceStart", none, 2, 3, 0);
    add(screenSpaceOverwrite, L"screenSpaceOverwrite", none, 2, 0, 0);
    add(screenSpaceFin, L"screenSpaceFin", none, 2, 0, 0);

    // objects and tweens
    add(clear, L"clear", none, 1, 2, 0);

    // visuals
    add(empty, L"empty", s0, 5, 6, 0);
    add(bg, L"bg", s0, 3, 7, 0);
    add(cg, L"cg", s0, 6, 8, 0);
    add(sound_cg, L"sound_cg", s0, 10, -1, 0);
    add(ninecg, L"ninecg", s0, 12, -1, 0);
    add(model, L"model", s0, 6, 8, 0);
    add(flow_cg, L"flow_cg", s0, 6, -1, 0);
    add(flow_cg_set, L"flow_cg_set", none, 3, -1, 0);
    add(sky, L"sky", s0, 7, 0, 0);

    // system
    add(objectDepthTest, L"objectDepthTest", none, 2, 0, 0);

    // visuals
    add(light, L"light", s0, 5, -1, 0);
    add(lightMode, L"lightMode", none, 2, 0, 0);
    add(lightApply, L"lightApply", none, 3, -1, 0);

    // maps
    add(tilemap, L"tilemap", s0, 7, 8, 0);
    add(walkArea, L"walkArea", none, 2, 0, 0);
    add(walkAreaCG, L"walkAreaCG", s0, 8, 0, 0);
    add(walkAreaTileChar, L"walkAreaTileChar", s0, 11, -1, 0);
    add(defaultWalkSpeed, L"defaultWalkSpeed", none, 2, 0, 0);
    add(walkSpeed, L"walkSpeed", none, 3, 0, 0);
    add(setState, L"setState", none, 4, 0, 0);
    add(tileMoveX, L"tileMoveX", s2, 3, -1, 0);
    add(tileMoveY, L"tileMoveY", s2, 3, -1, 0);
    add(lookAt, L"lookAt", none, 3, -1, 0);
    add(direction, L"direction", none, 3, -1, 0);
    add(setWalkArea_Model, L"setWalkArea_Model", none, 2, 0, 0);
    add(attachToWalkArea, L"attachToWalkArea", none, 2, 3, 0);

    // UI
    add(button, L"button", s0, 5, -1, 0);
    add(btnText, L"btnText", none, 5, -1, 0);
    add(touchableRes, L"touchableRes", none, 4, -1, 0);
    add(touchArea, L"touchArea", none, 6, 0, 0);
    add(touchAreaScreen, L"touchAreaScreen", none, 6, 0, 0);
    add(touchAlpha, L"touchAlpha", none, 3, -1, 0);
    add(highlight_if, L"highlight_if", none, 3, 0, 0);
    add(onTouchStart, L"onTouchStart", none, 3, -1, 0);
    add(onTouchExit, L"onTouchExit", none, 3, -1, 0);

    // system
    add(touchFilterRange, L"touchFilterRange", none, 2, 0, 0);

    // UI
    add(setButtonGroup, L"setButtonGroup", none, 2, 0, 0);
    add(defaultTouchMode, L"defaultTouchMode", none, 2, 0, 0);
    add(touchMode, L"touchMode", none, 3, -1, 0);
    add(touchStateForce, L"touchStateForce", none, 3, -1, 0);
    add(trackbar, L"trackbar", s0, 10, -1, 0);

    // text
    add(line, L"\"", none, -1, 0, 1);
    add(lineCont, L"-\"", none, -1, 0, 1);
    add(textTableLoad, L"textTableLoad", none, 3, 0, 0);
    add(textTableColumn, L"textTableColumn", none, 2, 0, 0);
    add(textTableLine, L"textTableLine", none, 2, -1, 0);
    add(textTableLineCont, L"textTableLineCont", none, 2, -1, 0);
    add(textbox, L"textbox", s0, 9, -1, 0);
    add(useTextbox, L"useTextbox", none, 2, 0, 0);
    add(textClear, L"textClear", none, 1, 2, 0);
    add(textPop, L"textPop", none, 2, 3, 0);
    add(textFont, L"textFont", none, 2, 3, 0);
    add(textSize, L"textSize", none, 2, 3, 0);
    add(textLineSize, L"textLineSize", none, 2, 3, 0);
    add(textColour, L"textColour", none, 2, -1, 0);
    add(textColourSkippable, L"textColourSkippable", none, 2, -1, 0);
    add(textSpeed, L"textSpeed", none, 2, 3, 0);
    add(textBold, L"textBold", none, 2, 3, 0);
    add(textItalic, L"textItalic", none, 2, 3, 0);
    add(textUnderline, L"textUnderline", none, 2, 3, 0);
    add(textStrike, L"textStrike", none, 2, 3, 0);
    add(textShadow, L"textShadow", none, 2, 11, 0);
    add(textWordWrap, L"textWordWrap", none, 2, 3, 0);
    add(textAutoIndent, L"textAutoIndent", none, 2, 4, 0);
    add(textIndent, L"textIndent", none, 2, 3, 0);
    add(textDisallowStart, L"textDisallowStart", none, 2, 3, 0);
    add(textDisallowEnd, L"textDisallowEnd", none, 2, 3, 0);
    add(textExtraSpacing, L"textExtraSpacing", none, 3, 4, 0);
    add(textDir, L"textDir", none, 2, 3, 0);
    add(textAlignment, L"textAlignment", none, 2, 3, 0);
    add(textboxSkin, L"textboxSkin", none, 2, -1, 0);
    add(textWaitIcon, L"textWaitIcon", none, 4, 6, 0);
    add(textFlowEffect, L"textFlowEffect", none, 2, 0, 0);
    add(textRedisplay, L"textRedisplay", none, 1, 3, 0);
    add(textRepeat, L"textRepeat", none, 2, 3, 0);
    add(textReadAlpha, L"textReadAlpha", none, 2, 4, 0);
    add(textReadVersion, L"textReadVersion", none, 2, 0, 0);
    add(textReadSkip, L"textReadSkip", none, 2, 0, 0);
    add(textReadAuto, L"textReadAuto", none, 2, 0, 0);
    add(textReadNormal, L"textReadNormal", none, 1, 0, 0);
    add(textReadNormalForce, L"textReadNormalForce", none, 2, 0, 0);
    add(textOverflowAutoWait, L"textOverflowAutoWait", none, 2, 0, 0);
    add(textAutoWait, L"textAutoWait", none, 2, 0, 0);
    add(textAutoNewline, L"textAutoNewline", none, 2, 0, 0);
    add(textSkipMode, L"textSkipMode", none, 2, 0, 0);
    add(text, L"text", s0, 8, -1, 0);
    add(backlogConfig, L"backlogConfig", none, 2, 0, 0);
    add(backlogVoiceOffset, L"backlogVoiceOffset", none, 3, 0, 0);
    add(backlogVoiceOverwrite, L"backlogVoiceOverwrite", none, 2, 0, 0);
    add(backlogCurSpeaker, L"backlogCurSpeaker", none, 2, 0, 0);
    add(backlogNewPagePrefix, L"backlogNewPagePrefix", none, 2, 0, 0);
    add(backlog_scroll, L"backlog_scroll", none, 2, 0, 0);
    add(backlogAddLines, L"backlogAddLines", none, 2, 0, 0);
    add(backlogReset, L"backlogReset", none, 1, 0, 0);
    add(backlogAddLineCont, L"backlogAddLineCont", none, 2, 0, 0);
    add(restoreReadOnContinue, L"restoreReadOnContinue", none, 2, 0, 0);

    // objects and tweens
    add(nameChange, L"nameChange", none, 3, 0, 0);
    add(parentChild, L"parentChild", none, 3, -1, 0);
    add(autoOnCamera, L"autoOnCamera", none, 2, 0, 0);

    // visuals
    add(animation, L"animation", none, 5, -1, 0);
    add(animationEx, L"animationEx", none, 10, -1, 0);
    add(animationSheet, L"animationSheet", none, 11, -1, 0);
    add(animationPause, L"animationPause", none, 2, -1, 0);
    add(animationPlay, L"animationPlay", none, 2, -1, 0);

    // objects and tweens
    add(tweenListAdd, L"tweenListAdd", none, 4, -1, 0);
    add(loop, L"loop", none, 3, -1, 0);
    add(tweenEnd, L"tweenEnd", none, 2, -1, 0);
    add(defaultTweenSkipCondition, L"defaultTweenSkipCondition", none, 2, 0, 0);
    add(move, L"move", s2, 4, -1, 0);
    add(movexyz, L"movexyz", s2, 5, -1, 0);
    add(movexyr, L"movexyr", s2, 5, -1, 0);
    add(movex, L"movex", s2, 3, -1, 0);
    add(movey, L"movey", s2, 3, -1, 0);
    add(movez, L"movez", s2, 3, -1, 0);
    add(mover, L"mover", s2, 3, -1, 0);
    add(layer, L"layer", s2, 3, -1, 0);
    add(localmovex, L"localmovex", none, 3, -1, 0);
    add(localmovey, L"localmovey", none, 3, -1, 0);
    add(localmovez, L"localmovez", none, 3, -1, 0);
    add(fadein, L"fadein", none, 2, -1, 0);
    add(fadeout, L"fadeout", none, 2, -1, 0);
    add(delayedDestroy, L"delayedDestroy", none, 3, -1, 0);
    add(onDestroy, L"onDestroy", none, 3, -1, 0);
    add(rotate, L"rotate", s2, 3, -1, 0);
    add(rotatex, L"rotatex", s2, 3, -1, 0);
    add(rotatey, L"rotatey", s2, 3, -1, 0);
    add(rotatez, L"rotatez", s2, 3, -1, 0);
    add(zoom, L"zoom", s2, 3, -1, 0);
    add(zoomx, L"zoomx", s2, 2, -1, 0);
    add(zoomy, L"zoomy", s2, 2, -1, 0);
    add(zoomz, L"zoomz", s2, 2, -1, 0);
    add(speedx, L"speedx", none, 3, -1, 0);
    add(speedy, L"speedy", none, 3, -1, 0);
    add(speedz, L"speedz", none, 3, -1, 0);
    add(accelerationx, L"accelerationx", none, 3, -1, 0);
    add(accelerationy, L"accelerationy", none, 3, -1, 0);
    add(accelerationz, L"accelerationz", none, 3, -1, 0);
    add(directionTrack, L"directionTrack", none, 3, -1, 0);
    add(jumpy, L"jumpy", none, 4, -1, 0);
    add(origin, L"origin", none, 4, -1, 0);
    add(alpha, L"alpha", s2, 3, -1, 0);

    // visuals
    add(camera_mode, L"camera_mode", none, 2, 4, 0);
    add(cameraFollow, L"cameraFollow", none, 2, -1, 0);
    add(cameraFollow3D, L"cameraFollow3D", none, 2, -1, 0);
    add(cameraRangeX, L"cameraRangeX", none, 3, 0, 0);
    add(cameraRangeY, L"cameraRangeY", none, 3, 0, 0);
    add(cameraRangeR, L"cameraRangeR", none, 3, 0, 0);
    add(cameraRangeReset, L"cameraRangeReset", none, 1, 0, 0);
    add(cameraReset, L"cameraReset", none, 1, 0, 0);

    // objects and tweens
    add(image, L"image", none, 3, -1, 0);
    add(rgb, L"rgb", s2, 3, -1, 0);
    add(hsl, L"hsl", s2, 5, -1, 0);
    add(inverse, L"inverse", none, 3, 0, 0);
    add(blendMode, L"blendMode", none, 3, -1, 0);
    add(finishTweens, L"finishTweens", none, 1, -1, 0);
    add(screenIn, L"screenIn", none, 2, -1, 0);
    add(screenOut, L"screenOut", none, 2, -1, 0);

    // visuals
    add(shaderEffect, L"shaderEffect", none, 2, -1, 0);
    add(shaderEffectAdd, L"shaderEffectAdd", none, 2, -1, 0);
    add(shaderEffectAuto, L"shaderEffectAuto", none, 2, -1, 0);
    add(mask, L"mask", s0, 6, 8, 0);
    add(applyMask, L"applyMask", s2, 3, -1, 0);
    add(autoApplyMask, L"autoApplyMask", s2, 2, 3, 0);

    // audio
    add(bgm, L"bgm", s0, 2, -1, 0);
    add(soundEffect, L"soundEffect", s0, 3, 4, 0);
    add(syncSound, L"syncSound", s0, 4, -1, 0);
    add(voice, L"voice", s0, 3, 6, 0);
    add(voiceReplay, L"voiceReplay", none, 1, 0, 0);
    add(bgvoice, L"bgvoice", s0, 3, -1, 0);
    add(volume, L"volume", s2, 3, -1, 0);
    add(pause, L"pause", none, 2, -1, 0);
    add(play, L"play", none, 2, -1, 0);
    add(movie, L"movie", s0, 6, -1, 0);
    add(movieFinishType, L"movieFinishType", none, 3, 0, 0);
    add(movieChromakey, L"movieChromakey", none, 3, -1, 0);
    add(setMovie, L"setMovie", none, 3, -1, 0);
    add(bgmAutoContinue, L"bgmAutoContinue", none, 2, 0, 0);
    add(loopRegion, L"loopRegion", none, 3, 4, 0);
    add(setAutoVoice, L"setAutoVoice", none, 4, 6, 0);
    add(autoVoice, L"autoVoice", s0, 3, -1, 0);
    add(soundChecker, L"soundChecker", none, 5, -1, 0);
    add(logAmplitude, L"logAmplitude", none, 2, 0, 0);

    // visuals
    add(particleMaker, L"particleMaker", s0, 9, 0, 0);
    add(spawnDelayRange, L"spawnDelayRange", none, 4, -1, 0);
    add(positionRange, L"positionRange", none, 8, -1, 0);
    add(rotationRange, L"rotationRange", none, 4, -1, 0);
    add(zoomRange, L"zoomRange", none, 4, -1, 0);
    add(velocityRange, L"velocityRange", none, 8, -1, 0);
    add(acceleration, L"acceleration", none, 5, -1, 0);
    add(RGBARange, L"RGBARange", none, 10, -1, 0);
    add(endRotationRange, L"endRotationRange", none, 4, -1, 0);
    add(endZoomRange, L"endZoomRange", none, 4, -1, 0);
    add(endRGBARange, L"endRGBARange", none, 10, -1, 0);

    // maps
    add(runPhysics, L"runPhysics", none, 2, 0, 0);
    add(entryAllowance, L"entryAllowance", none, 2, 0, 0);
    add(colliderRect, L"colliderRect", none, 6, -1, 0);
    add(addColliderRect, L"addColliderRect", none, 6, -1, 0);
    add(addColliderSphere, L"addColliderSphere", none, 6, -1, 0);
    add(colliderTile, L"colliderTile", none, 4, 5, 0);
    add(addColliderTile, L"addColliderTile", none, 2, 3, 0);
    add(addColliderTileLayer, L"addColliderTileLayer", none, 3, 0, 0);
    add(onCollisionStart, L"onCollisionStart", none, 4, 5, 0);
    add(onCollisionCont, L"onCollisionCont", none, 4, 5, 0);
    add(onCollisionExit, L"onCollisionExit", none, 4, 5, 0);
    add(onFaceCollision, L"onFaceCollision", none, 4, 9, 0);
    add(clearChildColliders, L"clearChildColliders", none, 2, 0, 0);
    add(clearCollisionChecks, L"clearCollisionChecks", none, 1, 0, 0);
    add(removeCollisionChecks, L"removeCollisionChecks", none, 3, 0, 0);

    // variables
    add(var, L"var", none, 4, -1, 0);
    add(datavar, L"datavar", none, 4, -1, 0);
    add(globalvar, L"globalvar", none, 4, -1, 0);
    add(systemvar, L"systemvar", none, 4, -1, 0);
    add(temp_globalvar, L"temp_globalvar", none, 4, -1, 0);
    add(saveGlobalVars, L"saveGlobalVars", none, 1, 0, 0);
    add(saveSystemVars, L"saveSystemVars", none, 1, 0, 0);
    add(eraseVars, L"eraseVars", s2, 2, -1, 0);
    add(vif, L"if", none, 3, -1, 0);
    add(elseif, L"elseif", none, 3, -1, 0);
    add(velse, L"else", none, 2, -1, 0);
    add(clearVars, L"clearVars", none, 1, 2, 0);
    add(varChecker, L"varChecker", none, 4, -1, 0);
    add(varChange, L"varChange", s2, 3, -1, 0);
    add(forRun, L"forRun", none, 4, -1, 0);
    add(clearVarContents, L"clearVarContents", none, 2, -1, 0);

    // system
    add(breakpoint, L"breakpoint", none, 1, 0, 0);
    add(open, L"open", none, 2, 0, 0);
    add(endGame, L"endGame", none, 1, 0, 0);
    add(screen, L"screen", none, 2, 4, 0);
    add(filepathPrefix, L"filepathPrefix", none, 2, 0, 0);
    add(preLoad, L"preLoad", none, 2, 3, 0);
    add(voicePlayType, L"voicePlayType", none, 2, 0, 0);
    add(deleteglobalinfo, L"deleteglobalinfo", none, 1, 0, 0);
    add(save, L"save", none, 2, -1, 0);
    add(load, L"load", none, 2, 0, 0);
    add(savedelete, L"savedelete", none, 2, 0, 0);
    add(quickSave, L"quickSave", none, 3, 0, 0);
    add(quickLoad, L"quickLoad", none, 1, 0, 0);
    add(rollback, L"rollback", none, 1, -1, 0);
    add(rollback_point, L"rollback_point", none, 1, -1, 0);
    add(rollback_point_AutoAdd, L"rollback_point_AutoAdd", none, 2, -1, 0);
    add(rollback_points_max, L"rollback_points_max", none, 2, 0, 0);
    add(rollback_points_clear, L"rollback_points_clear", none, 1, 0, 0);
    add(screenshot, L"screenshot", none, 1, 0, 0);
    add(noSaveRange, L"noSaveRange", none, 2, 0, 0);
    add(noSaveSSRange, L"noSaveSSRange", none, 2, 0, 0);
    add(waitSaveDataFetch, L"waitSaveDataFetch", none, 3, 0, 0);
    add(saveTextMethod, L"saveTextMethod", none, 2, 0, 0);
    add(allowRender, L"allowRender", none, 2, 0, 0);
    add(renderFilterObj, L"renderFilterObj", none, 3, 0, 0);
    add(collisionFilterObj, L"collisionFilterObj", none, 3, 0, 0);
    add(objectSortByCameraZ, L"objectSortByCameraZ", none, 2, 0, 0);
    add(onCameraToFront, L"onCameraToFront", none, 2, 0, 0);
    add(mouseCursor, L"mouseCursor", none, 2, 0, 0);
    add(mouseCursorAutoHide, L"mouseCursorAutoHide", none, 2, 0, 0);
    add(windowClearRGB, L"windowClearRGB", none, 2, 5, 0);
    add(clearRGB, L"clearRGB", none, 2, 5, 0);

    // objects and tweens
    add(imageDefaultQuality, L"imageDefaultQuality", none, 2, 0, 0);
    add(imageQuality, L"imageQuality", none, 3, -1, 0);

    // UI
    add(setDialogScript, L"setDialogScript", none, 2, 0, 0);
    add(dialog, L"dialog", none, 2, -1, 0);
    add(dialogResult, L"dialogResult", none, 2, 0, 0);

    // system
    add(timer, L"timer", none, 4, -1, 0);
    add(event, L"event", none, 4, -1, 0);
    add(stateLoop, L"stateLoop", none, 4, -1, 0);
    add(state, L"state", none, 3, 3, 0);
    add(errorOnNoCommandMatch, L"errorOnNoCommandMatch", none, 2, 0, 0);
    add(errorOnSameLayerObjects, L"errorOnSameLayerObjects", none, 2, 0, 0);
    add(setTitleSuffix, L"setTitleSuffix", none, 2, 0, 0);
    add(SystemDialog, L"SystemDialog", none, 2, 3, 0);
    add(SystemMessage, L"SystemMessage", none, 2, 0, 0);
    add(SystemError, L"SystemError", none, 2, 0, 0);
    add(SystemLog, L"SystemLog", none, 2, 0, 0);
    add(releaseUnusedMemory, L"releaseUnusedMemory", none, 1, 2, 0);
    add(releaseUnusedMemoryAutoBound, L"releaseUnusedMemoryAutoBound", none, 2, 0, 0);
    add(createDummyCG, L"createDummyCG", none, 6, -1, 0);

    // visuals
    add(textureCreate, L"textureCreate", none, 3, -1, 0);
    add(textureCreateRect, L"textureCreateRect", none, 5, -1, 0);
}

}  // namespace tdl
