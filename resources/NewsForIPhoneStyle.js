// Article page helpers: pictures fit the body width, links open through the page's own
// navigation, and the text takes the colour and size the reader chose.
function setImageSize(width) {
    var images = document.getElementsByTagName('img');
    for (var i = 0; i < images.length; i++) {
        var img = images[i];
        var w = img.naturalWidth || img.width;
        var h = img.naturalHeight || img.height;
        if (w > width) {
            img.style.width = width + 'px';
            img.style.height = (w > 0 ? Math.round(h * width / w) : h) + 'px';
        }
        img.style.display = 'block';
        img.style.margin = '0 auto';
    }
    var links = document.getElementsByTagName('a');
    for (var j = 0; j < links.length; j++) links[j].style.wordBreak = 'break-all';
}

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
