// Article pane helper: the text takes the colour and size the reader chose.
function addCSSRule(selector, declarations) {
    var sheet = document.styleSheets[0];
    if (!sheet) {
        var style = document.createElement('style');
        style.type = 'text/css';
        document.getElementsByTagName('head')[0].appendChild(style);
        sheet = style.sheet;
    }
    var rule = selector + ' { ' + declarations + ' }';
    if (sheet.insertRule) sheet.insertRule(rule, sheet.cssRules.length);
    else sheet.addRule(selector, declarations);
}
